/*
 * Tests the searches in forg that fill the form from earlier prescriptions. Leaving the identifier
 * box checks the text, then uses the corrected identifier to find an earlier record, derive the
 * stamp and set the label. A separate search by patient and prescribing day proposes a redemption
 * date. The tests run on records added to a fresh company, whose record numbers follow the order
 * of adding.
 */
#include "prescriptions/identifier_lookup.h"

#include <gtest/gtest.h>

#include "prescriptions/veny_keres.h"
#include "rx_company.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::ymd;

// Records 2 and 3 share the identifier and record 2 is returned with its own patient, dates and
// title. The record number is the position in the table, not the serial, which is 3 here.
TEST(find_by_identifier, takes_the_first_record_with_exactly_that_identifier) {
  rx_company co;
  co.add_prescription({.sorszam = 5, .orvos = "212301234567890102", .taj = "111111111", .jog = 1});
  co.add_prescription({.sorszam = 3,
                       .orvos = "212376543210000152",
                       .taj = "123456788",
                       .fdat = ymd(2024, 1, 10),
                       .bdat = ymd(2024, 1, 12),
                       .jog = 3});
  co.add_prescription({.sorszam = 4, .orvos = "212376543210000152", .taj = "999999999", .jog = 2});
  const auto m = find_by_identifier(co.forg(), "212376543210000152");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->recno, 2u);
  EXPECT_EQ(m->taj, "123456788");
  EXPECT_EQ(m->fdat, ymd(2024, 1, 10));
  EXPECT_EQ(m->bdat, ymd(2024, 1, 12));
  EXPECT_EQ(m->jog, 3);
  // The sample is the first 17 characters of a stored identifier, so the comparison must cover the
  // full length. An empty identifier finds nothing instead of settling on some record.
  EXPECT_FALSE(find_by_identifier(co.forg(), "21237654321000015"));  // a beginning is not it
  EXPECT_FALSE(find_by_identifier(co.forg(), ""));
}

TEST(leave_identifier_box, checks_then_fills_the_boxes_the_stamp_and_the_label) {
  rx_company co;
  co.add_prescription({.sorszam = 3, .orvos = "212301234567890144", .taj = "123456788", .jog = 4});
  // The stored record holds a 0 where "ö" is typed, so the search succeeds only if it uses the
  // converted identifier and not the typed text.
  const identifier_box_left left = leave_identifier_box(co.forg(), "2123ö1234567890144", false);
  EXPECT_EQ(left.checked.result.kind, verdict::pass);
  ASSERT_TRUE(left.earlier);
  EXPECT_EQ(left.earlier->taj, "123456788");
  EXPECT_EQ(left.earlier->jog, 4);
  ASSERT_TRUE(left.stamp);
  EXPECT_EQ(left.stamp->stamp, "1234500");
  EXPECT_EQ(left.label, "Biankó vény");

  // The check digit should be 4, so the box blocks, and neither a search result nor a stamp is
  // handed back to overwrite what the form shows.
  const identifier_box_left refused = leave_identifier_box(co.forg(), "212301234567890145", false);
  EXPECT_EQ(refused.checked.result.kind, verdict::block);
  EXPECT_FALSE(refused.earlier);
  EXPECT_FALSE(refused.stamp);

  // An empty identifier passes the check yet fills nothing, so passing alone does not mean that a
  // record or stamp is present.
  const identifier_box_left empty = leave_identifier_box(co.forg(), "", false);
  EXPECT_EQ(empty.checked.result.kind, verdict::pass);
  EXPECT_FALSE(empty.earlier);
  EXPECT_FALSE(empty.stamp);
  EXPECT_EQ(empty.label, "");
}

// A hit needs the same patient and the same prescribing day, but another record than the one on
// the screen and another identifier. Each record added here fails exactly one of these conditions,
// until the fifth meets them all.
TEST(veny_keres, finds_the_patients_other_prescription_of_the_same_day) {
  rx_company co;
  const Date fdat = ymd(2024, 1, 10);
  const std::uint32_t same_identifier =
      co.add_prescription({.sorszam = 1, .orvos = "A", .taj = "123456788", .fdat = fdat});
  const std::uint32_t other_day = co.add_prescription(
      {.sorszam = 2, .orvos = "B", .taj = "123456788", .fdat = ymd(2024, 1, 11)});
  const std::uint32_t on_screen =
      co.add_prescription({.sorszam = 3, .orvos = "C", .taj = "123456788", .fdat = fdat});
  co.add_prescription({.sorszam = 4, .orvos = "D", .taj = "999999999", .fdat = fdat});
  (void)same_identifier;
  (void)other_day;
  // Only the one on the screen and one with the same identifier share the day.
  EXPECT_FALSE(veny_keres(co.forg(), "123456788", on_screen, "A", fdat));
  co.add_prescription({.sorszam = 5, .orvos = "E", .taj = "123456788", .fdat = fdat});
  // The answer is not the prescribing day of the record found but that day plus 183: 2024.01.10
  // gives 2024.07.11, the last day redemption_leave does not call wrong.
  EXPECT_EQ(veny_keres(co.forg(), "123456788", on_screen, "A", fdat), ymd(2024, 7, 11));
  // Without a patient number or a prescribing date there is nothing to match on, so no date is
  // proposed.
  EXPECT_FALSE(veny_keres(co.forg(), "", on_screen, "A", fdat));
  EXPECT_FALSE(veny_keres(co.forg(), "123456788", on_screen, "A", Date{}));
}

}  // namespace
}  // namespace balnex::prescriptions
