/*
 * Works out what leaving the identifier box brings into the form. leave_identifier_box runs
 * identifier_leave first and, if that lets the user go, gathers the earlier prescription, the
 * stamp and the label. find_by_identifier supplies the earlier prescription by copying the fields
 * of one forg record.
 */
#include "prescriptions/identifier_lookup.h"

#include <algorithm>

#include "prescriptions/rx_rows.h"
#include "prescriptions/rx_tables.h"

namespace balnex::prescriptions {
namespace {

Date date_of(store::tagged_table& t, std::uint32_t recno, std::string_view field) {
  // A date the record does not yield becomes a default Date, so the caller needs no optional.
  return t.record(recno).date(field).value_or(Date{});
}

}  // namespace

std::optional<identifier_match> find_by_identifier(store::tagged_table& forg,
                                                   std::string_view identifier) {
  const std::vector<std::uint32_t> same = exact_matches(forg, identifier_tag, "orvos", identifier);
  if (same.empty()) return std::nullopt;
  identifier_match m;
  // The lowest record number is picked explicitly, so the result does not hang on the order of the
  // matches: 12, 5 and 9 give 5. The empty case has returned above, so there is an element to
  // point at.
  m.recno = *std::min_element(same.begin(), same.end());
  m.antsz = text_of(forg, m.recno, "antsz");
  m.taj = text_of(forg, m.recno, "taj");
  m.bno = text_of(forg, m.recno, "bno");
  m.naplo = text_of(forg, m.recno, "naplo");
  m.hely = text_of(forg, m.recno, "hely");
  m.korr = text_of(forg, m.recno, "korr");
  m.szuldat = date_of(forg, m.recno, "szuldat");
  m.fdat = date_of(forg, m.recno, "fdat");
  m.bdat = date_of(forg, m.recno, "bdat");
  m.jog = stored_count(forg, m.recno, "jog");
  return m;
}

identifier_box_left leave_identifier_box(store::tagged_table& forg, std::string_view typed,
                                         bool developer_mode) {
  identifier_box_left left{identifier_leave(typed, developer_mode), std::nullopt, std::nullopt, {}};
  // On a block the match and the stamp stay nullopt and the label empty; the steps below use the
  // identifier as corrected, not as typed.
  if (!left.checked.result.may_leave()) return left;
  left.earlier = find_by_identifier(forg, left.checked.identifier);
  left.stamp = derive_stamp(left.checked.identifier);
  left.label = bianko(left.checked.identifier);
  return left;
}

}  // namespace balnex::prescriptions
