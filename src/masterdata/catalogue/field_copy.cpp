/*
 * Values pass from one cursor's current record to another's, one field and one type at a time. The
 * two cursors may be the same, which is how a service's current prices become its old ones.
 */
#include "masterdata/catalogue/field_copy.h"

#include <string>

namespace balnex::masterdata {

void copy_text(store::cursor& from, std::string_view from_field, store::cursor& to,
               std::string_view to_field) {
  // Untrimmed, so a class stored as typed (" 50") keeps its leading blank.
  to.replace_text(to_field, from.record().text(from_field));
}

void copy_number(store::cursor& from, std::string_view from_field, store::cursor& to,
                 std::string_view to_field) {
  // A missing amount is written as a default Decimal, so the target does not keep its former
  // value.
  const Decimal value = from.number(from_field).value_or(Decimal{});
  if (!to.replace_number(to_field, value))
    throw store::store_error("the amount of " + std::string(from_field) + " does not fit " +
                             std::string(to_field));
}

void copy_logical(store::cursor& from, std::string_view from_field, store::cursor& to,
                  std::string_view to_field) {
  to.replace_logical(to_field, from.logical(from_field));
}

void copy_date(store::cursor& from, std::string_view from_field, store::cursor& to,
               std::string_view to_field) {
  to.replace_date(to_field, from.date(from_field).value_or(Date{}));
}

// Source and target are one record, and the current fields stay as they are. An amount that does
// not fit throws midway, with the old fields before it already replaced.
void copy_current_set_to_old(store::cursor& s) {
  copy_number(s, "far", s, "rfar");
  copy_number(s, "tbar", s, "rtbar");
  copy_number(s, "tbft", s, "rtbft");
  copy_number(s, "r100ft", s, "rr100ft");
  copy_number(s, "r90ft", s, "rr90ft");
  copy_text(s, "afa", s, "rafa");
  copy_text(s, "tbsz", s, "rtbsz");
}

}  // namespace balnex::masterdata
