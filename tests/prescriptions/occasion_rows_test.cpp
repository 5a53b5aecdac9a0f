/*
 * Tests that the number of occasion rows of a service line is brought to a wanted count. Rows
 * belong to a prescription serial and a service code together, and ksor numbers them from 1.
 * Surplus rows go from the end, missing ones are appended without a date, and the change reports
 * how many were deleted or appended.
 */
#include "prescriptions/occasion_rows.h"

#include <gtest/gtest.h>

#include "rx_company.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::serial;
using testing::ymd;

const std::string code = "211111120";

// The line's rows as ksor numbers, and how many have a date.
std::vector<int> numbers(rx_company& co) {
  std::vector<int> n;
  for (const auto& o : co.occasions(42, code)) n.push_back(o.ksor);
  return n;
}

TEST(bring_occasions_to_count, lowers_10_to_8_by_the_last_rows_and_raises_8_to_10_undated) {
  rx_company co;
  // Only rows 1 to 4 are dated, so lowering to 8 removes the undated rows 9 and 10.
  for (int k = 1; k <= 10; ++k) co.add_occasion(42, code, k, k <= 4 ? ymd(2024, 3, k) : Date{});
  co.add_occasion(42, "211111130", 1);  // another line of the same prescription
  co.add_occasion(41, code, 1);         // the same service on another prescription

  EXPECT_EQ(bring_occasions_to_count(co.forgdat(), serial(42), code, 8).deleted, 2);
  EXPECT_EQ(numbers(co), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  const occasion_change raised = bring_occasions_to_count(co.forgdat(), serial(42), code, 10);
  EXPECT_EQ(raised.appended, 2);
  const auto rows = co.occasions(42, code);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].kdat, ymd(2024, 3, 1));  // the dated rows are kept
  // The indexes count from 0, so 8 and 9 are the appended rows with ksor 9 and 10.
  for (int i : {8, 9}) {
    EXPECT_EQ(rows[i].ksor, i + 1);
    EXPECT_TRUE(rows[i].kdat.empty());
    EXPECT_EQ(rows[i].far, Decimal(0));
    EXPECT_EQ(rows[i].terit, Decimal(0));
  }
  // Asking for the count already reached appends nothing, so the call can be repeated.
  EXPECT_EQ(bring_occasions_to_count(co.forgdat(), serial(42), code, 10).appended, 0);
  EXPECT_EQ(co.occasions(42, "211111130").size(), 1u);
  EXPECT_EQ(co.occasions(41, code).size(), 1u);
}

TEST(bring_occasions_to_count, gives_a_new_line_its_rows_numbered_from_1) {
  rx_company co;
  const std::uint32_t line = co.add_line(42, code, 3, 3);
  EXPECT_EQ(bring_line_occasions_to_count(co.tables(), line, 3).appended, 3);
  EXPECT_EQ(numbers(co), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace balnex::prescriptions
