/*
 * Derives byte positions in the header and data records from the table definitions. places adds up
 * the field widths and throws when a table does not fit the expected record length, so a changed
 * definition shows up as a logic_error instead of shifted fields. The finished layouts are kept in
 * function-level statics and handed out by reference, valid for the rest of the run.
 */
#include "settlement/check/check_layouts.h"

#include <stdexcept>

#include "settlement/fund_file_format.h"
#include "store/table/schema.h"

namespace balnex::settlement::check {
namespace {

std::vector<field_place> places(std::string_view table, std::size_t expected_length) {
  std::vector<field_place> out;
  std::size_t at = 0;
  for (const store::field_def& f : store::table_definition(table).fields) {
    if (f.type != store::field_type::character)
      throw std::logic_error(std::string(table) + ": " + f.name + " is not a text field");
    // A field starts where the widths before it end: widths 3, 2 and 4 give the positions 0, 3 and
    // 5.
    out.push_back({f.name, at, static_cast<std::size_t>(f.width)});
    at += static_cast<std::size_t>(f.width);
  }
  if (at != expected_length)
    throw std::logic_error(std::string(table) + ": the fields do not make a record of " +
                           std::to_string(expected_length) + " characters");
  return out;
}

header_layout make_fej_layout() {
  static constexpr std::array<std::string_view, header_field_count> names = {
      "oepver", "sver", "megye", "patika", "fldb", "tetdb", "kezdet", "veg", "biz", "afakor"};
  const std::vector<field_place> p = places("tbfej", header_record_length);
  if (p.size() != header_field_count) throw std::logic_error("tbfej: not ten header fields");
  header_layout l;
  // Names are paired with the table's fields by position alone, so the order of the names array
  // must follow the order of fields in tbfej.
  for (std::size_t i = 0; i < header_field_count; ++i)
    l.fields[i] = {std::string(names[i]), p[i].at, p[i].width};
  l.captions = {"OEP hitelesítési szám",
                "SW verzió száma",
                "Megyekód",
                "Elszámolói kód",
                "Küldött floppy-k darabszáma",
                "Összesen küldött rekordok száma",
                "Elszámolási időszak első napja",
                "Elszámolási időszak utolsó napja",
                "Benyújtott elszámolási biz. száma",
                "ÁFA körbe tartozás"};
  l.record_length = header_record_length;
  return l;
}

data_layout make_frg_layout(bool six) {
  data_layout l;
  l.pecset6 = six;
  l.record_length = six ? data_record_length_400 : data_record_length_382;
  l.fields = places(six ? "xtbforg6" : "xtbforg", l.record_length);
  return l;
}

}  // namespace

// A linear search that compares names exactly, letter case included.
std::size_t data_layout::field(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return i;
  throw std::out_of_range("no field " + std::string(name) + " in the data record");
}

const header_layout& fej_layout() {
  static const header_layout layout = make_fej_layout();
  return layout;
}

const data_layout& frg_layout(bool pecset6) {
  // The first call builds both layouts, whichever is asked for, so a misfit in either table throws
  // for both. A static whose construction threw is tried again on the next call.
  static const data_layout layout382 = make_frg_layout(false);
  static const data_layout layout400 = make_frg_layout(true);
  return pecset6 ? layout400 : layout382;
}

}  // namespace balnex::settlement::check
