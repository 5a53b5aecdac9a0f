/*
 * Pairs a getter and a setter into a shell binding for one field of a work area, by value type.
 * The lambdas keep the area by reference and the field name by value, and ask for the area's
 * pointer on every call. A box therefore follows the current record, and the area must outlive the
 * binding. Both directions test for the end of the table before they touch the record.
 */
#include "masterdata/catalogue/record_bindings.h"

#include "routines/text_routines.h"

namespace balnex::masterdata {

std::unique_ptr<shell::binding<std::string>> text_field(store::work_area& area, std::string field,
                                                       bool keep_leading) {
  return shell::bind_functions<std::string>(
      [&area, field, keep_leading]() -> std::string {
        store::cursor& p = area.pointer();
        if (p.eof()) return {};
        // The raw record text loses only its right-hand blanks here, so a stored " 50" is still "
        // 50" when compared with a padded class.
        return keep_leading ? std::string(trim_right(p.record().text(field))) : p.text(field);
      },
      [&area, field](const std::string& v) {
        if (!area.pointer().eof()) area.pointer().replace_text(field, v);
      });
}

std::unique_ptr<shell::binding<Decimal>> number_field(store::work_area& area, std::string field) {
  return shell::bind_functions<Decimal>(
      [&area, field]() -> Decimal {
        store::cursor& p = area.pointer();
        // A field without a value reads as zero, so the box cannot tell the two apart.
        return p.eof() ? Decimal{} : p.number(field).value_or(Decimal{});
      },
      [&area, field](const Decimal& v) {
        store::cursor& p = area.pointer();
        if (!p.eof() && !p.replace_number(field, v))
          throw store::store_error("the value does not fit the field " + field);
      });
}

std::unique_ptr<shell::binding<bool>> logical_field(store::work_area& area, std::string field) {
  return shell::bind_functions<bool>(
      [&area, field] { return !area.pointer().eof() && area.pointer().logical(field); },
      [&area, field](const bool& v) {
        if (!area.pointer().eof()) area.pointer().replace_logical(field, v);
      });
}

std::unique_ptr<shell::binding<Date>> date_field(store::work_area& area, std::string field) {
  return shell::bind_functions<Date>(
      [&area, field]() -> Date {
        store::cursor& p = area.pointer();
        return p.eof() ? Date{} : p.date(field).value_or(Date{});
      },
      [&area, field](const Date& v) {
        if (!area.pointer().eof()) area.pointer().replace_date(field, v);
      });
}

}  // namespace balnex::masterdata
