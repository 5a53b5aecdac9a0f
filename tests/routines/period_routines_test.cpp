/*
 * Checks how the next accounting period is derived from the last closed day, and which digit
 * stands for a period by its end. The second argument of IDOSZAK and the first of dekad1234 tell
 * how many periods a month has: 1, 2 or 4.
 */
#include "routines/period_routines.h"

#include <gtest/gtest.h>

#include "routines/ymd.h"

namespace balnex {
namespace {

using testing::ymd;

TEST(IDOSZAK, NextPeriodAfterTheLastClosedOne) {
  struct row {
    Date tbzar;
    const char* tbdb;
    Date from, to;
  };
  // The start is the day after the closed one. With four periods the ends are the 7th, 15th, 23rd
  // and the last day of the month, so closing on 2024.02.23 gives 24 to 29 February.
  const row rows[] = {
      {ymd(2024, 1, 31), "4", ymd(2024, 2, 1), ymd(2024, 2, 7)},
      {ymd(2024, 2, 7), "4", ymd(2024, 2, 8), ymd(2024, 2, 15)},
      {ymd(2024, 2, 15), "4", ymd(2024, 2, 16), ymd(2024, 2, 23)},
      {ymd(2024, 2, 23), "4", ymd(2024, 2, 24), ymd(2024, 2, 29)},
      {ymd(2023, 2, 23), "4", ymd(2023, 2, 24), ymd(2023, 2, 28)},
      {ymd(2024, 12, 31), " ", ymd(2025, 1, 1), ymd(2025, 1, 7)},  // empty counts as 4
      {ymd(2024, 1, 31), "2", ymd(2024, 2, 1), ymd(2024, 2, 15)},
      {ymd(2024, 2, 15), "2", ymd(2024, 2, 16), ymd(2024, 2, 29)},
      {ymd(2024, 2, 20), "2", ymd(2024, 2, 21), ymd(2024, 2, 29)},
      {ymd(2024, 3, 31), "1", ymd(2024, 4, 1), ymd(2024, 4, 30)},
      {ymd(2024, 3, 10), "1", ymd(2024, 3, 11), ymd(2024, 3, 31)},
      {ymd(2024, 3, 31), " 1", ymd(2024, 4, 1), ymd(2024, 4, 30)},
  };
  for (const row& r : rows) {
    Date datum1, datum2;
    IDOSZAK(r.tbzar, r.tbdb, datum1, datum2);
    EXPECT_EQ(datum1, r.from) << r.tbzar << " \"" << r.tbdb << '"';
    EXPECT_EQ(datum2, r.to) << r.tbzar << " \"" << r.tbdb << '"';
  }
}

TEST(IDOSZAK, FourPeriodsOffTheirStartLeaveTheEndAsItWas) {
  // The 11th starts none of the four periods, so the end is not assigned. The preset value makes
  // that visible.
  const Date preset = ymd(2000, 1, 1);
  Date datum1, datum2 = preset;
  IDOSZAK(ymd(2024, 3, 10), "4", datum1, datum2);
  EXPECT_EQ(datum1, ymd(2024, 3, 11));
  EXPECT_EQ(datum2, preset);
}

TEST(dekad1234, PeriodDigitOfThePeriodEnd) {
  struct row {
    const char* tbdb;
    Date end;
    const char* digit;
  };
  // With one period the digit is "4" whatever the date. Counts other than 1, 2 and 4 give an empty
  // digit.
  const row rows[] = {
      {"1", ymd(2024, 2, 29), "4"}, {"2", ymd(2024, 2, 15), "2"}, {"2", ymd(2024, 2, 29), "4"},
      {"4", ymd(2024, 2, 7), "1"},  {"4", ymd(2024, 2, 15), "2"}, {"4", ymd(2024, 2, 23), "3"},
      {"4", ymd(2024, 2, 29), "4"}, {"3", ymd(2024, 2, 15), ""},  {"", ymd(2024, 2, 15), ""},
      {"1", ymd(2024, 2, 15), "4"},
  };
  for (const row& r : rows)
    EXPECT_EQ(dekad1234(r.tbdb, r.end), r.digit) << '"' << r.tbdb << "\" " << r.end;
}

}  // namespace
}  // namespace balnex
