/*
 * Checks the calendar date type: which days can be built, how the empty date behaves, the order,
 * the two text forms and the day arithmetic. Most dates come from the ymd helper, whose value()
 * call throws when a table holds an impossible day. Parsing has three outcomes that the tests keep
 * apart: a date, the empty date for blank input, and nullopt for bad input. Arithmetic that leaves
 * the years 1 to 9999 throws.
 */
#include "routines/date.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "routines/ymd.h"

namespace balnex {
namespace {

using testing::ymd;

TEST(Date, FromYmdAcceptsOnlyRealDays) {
  struct row {
    int y, m, d;
    bool real;
  };
  // The February rows exercise the century rule: 1900 is divisible by 100 but not by 400 and has
  // no 29th, while 2000 has one.
  const row rows[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false}, {2024, 0, 1, false},
      {2024, 1, 0, false},  {0, 1, 1, false},     {1, 1, 1, true},      {9999, 12, 31, true},
      {10000, 1, 1, false}, {-5, 1, 1, false},
  };
  for (const row& r : rows) {
    const auto d = Date::from_ymd(r.y, r.m, r.d);
    EXPECT_EQ(d.has_value(), r.real) << r.y << "." << r.m << "." << r.d;
    if (d) {
      EXPECT_EQ(d->year(), r.y);
      EXPECT_EQ(d->month(), r.m);
      EXPECT_EQ(d->day(), r.d);
    }
  }
}

TEST(Date, EmptyDateIsEarliestAndHasNoParts) {
  const Date empty;
  EXPECT_TRUE(empty.empty());
  // 0001.01.01 is the earliest day from_ymd accepts, so the empty date sorts before every real
  // one.
  EXPECT_LT(empty, ymd(1, 1, 1));
  EXPECT_EQ(empty, Date{});
  EXPECT_EQ(empty.year(), 0);
  EXPECT_EQ(empty.month(), 0);
  EXPECT_EQ(empty.day(), 0);
  EXPECT_EQ(empty.weekday(), 0);
  EXPECT_EQ(empty.to_text(), "    .  .  ");
  EXPECT_EQ(empty.to_yyyymmdd(), "        ");
  // Adding days to an empty date quietly stays empty, but a day count or a difference has no
  // meaningful value there and throws.
  EXPECT_TRUE(empty.add_days(10).empty());
  EXPECT_THROW((void)empty.sys_days(), std::logic_error);
  EXPECT_THROW((void)ymd(2024, 1, 1).days_since(empty), std::logic_error);
}

TEST(Date, OrderFollowsTheCalendar) {
  EXPECT_LT(ymd(2023, 12, 31), ymd(2024, 1, 1));
  EXPECT_LT(ymd(2024, 1, 31), ymd(2024, 2, 1));
  EXPECT_GT(ymd(9999, 12, 31), ymd(1970, 1, 1));
  EXPECT_LT(ymd(1969, 12, 31), ymd(1970, 1, 1));
}

TEST(Date, TextFormsRoundTrip) {
  for (const Date d : {ymd(2024, 10, 25), ymd(1, 1, 1), ymd(999, 3, 7), ymd(9999, 12, 31),
                       ymd(1969, 12, 31), Date{}}) {
    // The parser returns an optional. A failed parse would differ even from the empty date, so the
    // blank form must really parse.
    EXPECT_EQ(Date::parse_text(d.to_text()), d) << d;
    EXPECT_EQ(Date::parse_yyyymmdd(d.to_yyyymmdd()), d) << d;
  }
  EXPECT_EQ(ymd(2024, 10, 25).to_text(), "2024.10.25");
  EXPECT_EQ(ymd(999, 3, 7).to_text(), "0999.03.07");
  EXPECT_EQ(ymd(2024, 1, 5).to_yyyymmdd(), "20240105");
}

TEST(Date, ParseTextRejectsGarbage) {
  EXPECT_EQ(Date::parse_text(""), Date{});
  EXPECT_EQ(Date::parse_text("   "), Date{});
  EXPECT_EQ(Date::parse_text(" 2024.10.25 "), ymd(2024, 10, 25));
  // Several of these have the right length and fail for another reason: a sign in place of a
  // digit, the year 0, or a date only partly blank.
  for (const char* bad : {"2024.02.30", "2024-10-25", "2024.1.5", "24.10.25", "2024.10.2x",
                          "2024.  .  ", "abcd.ef.gh", "2024.10.25.", "0000.01.01", "+024.10.25"}) {
    EXPECT_EQ(Date::parse_text(bad), std::nullopt) << bad;
  }
}

TEST(Date, ParseYyyymmdd) {
  EXPECT_EQ(Date::parse_yyyymmdd("        "), Date{});
  // Eight zeros count as empty here, whereas "0000.01.01" is an error in the dotted form.
  EXPECT_EQ(Date::parse_yyyymmdd("00000000"), Date{});
  EXPECT_EQ(Date::parse_yyyymmdd("20240229"), ymd(2024, 2, 29));
  for (const char* bad : {"20230229", "2024022", "202402290", "2024 229", "abcdefgh", "20241301"})
    EXPECT_EQ(Date::parse_yyyymmdd(bad), std::nullopt) << bad;
}

TEST(Date, DayArithmeticAndWeekdays) {
  EXPECT_EQ(ymd(2024, 2, 28).add_days(1), ymd(2024, 2, 29));
  EXPECT_EQ(ymd(2024, 2, 29).add_days(1), ymd(2024, 3, 1));
  EXPECT_EQ(ymd(2023, 12, 31).add_days(1), ymd(2024, 1, 1));
  EXPECT_EQ(ymd(2024, 3, 1).add_days(-1), ymd(2024, 2, 29));
  EXPECT_EQ(ymd(2025, 1, 1).days_since(ymd(2024, 1, 1)), 366);
  EXPECT_EQ(ymd(2024, 1, 1).days_since(ymd(2025, 1, 1)), -366);
  // Weekdays run from 1 for Monday to 7 for Sunday, which leaves 0 for the empty date.
  EXPECT_EQ(ymd(2024, 10, 25).weekday(), 5);  // a Friday
  EXPECT_EQ(ymd(2024, 10, 21).weekday(), 1);
  EXPECT_EQ(ymd(2024, 10, 27).weekday(), 7);
  EXPECT_EQ(Date::from_sys_days(ymd(2024, 10, 25).sys_days()), ymd(2024, 10, 25));
}

TEST(Date, ArithmeticBeyondTheYearRangeThrows) {
  EXPECT_EQ(ymd(9999, 12, 30).add_days(1), ymd(9999, 12, 31));
  EXPECT_THROW((void)ymd(9999, 12, 31).add_days(1), std::out_of_range);
  EXPECT_THROW((void)ymd(1, 1, 1).add_days(-1), std::out_of_range);
  // Two billion days are over five million years, far past the year 9999.
  EXPECT_THROW((void)ymd(2024, 1, 1).add_days(2'000'000'000), std::out_of_range);
}

}  // namespace
}  // namespace balnex
