/*
 * Checks the calendar routines against fixed tables: the Hungarian names of months, weekdays and
 * holidays, the first and last days of weeks, months and years, and dates read from eight digits.
 * Date{} is the empty date, and the routines tried with it answer with an empty text or an empty
 * date. The tests share no state and can run in any order.
 */
#include "routines/calendar_routines.h"

#include <gtest/gtest.h>

#include "routines/ymd.h"

namespace balnex {
namespace {

using testing::ymd;

// H_CMONTH gives the bare name in small letters; c_monthh puts the number in front, padded to two
// places, so that 1 and 10 line up.
TEST(Calendar, MonthNames) {
  const char* small[] = {"január", "február",   "március",    "április", "május",    "június",
                         "július", "augusztus", "szeptember", "október", "november", "december"};
  const char* numbered[] = {"( 1.) Január",  "( 2.) Február",   "( 3.) Március",
                            "( 4.) Április", "( 5.) Május",     "( 6.) Június",
                            "( 7.) Július",  "( 8.) Augusztus", "( 9.) Szeptember",
                            "(10.) Október", "(11.) November",  "(12.) December"};
  // Days 28 and 1 exist in every month, so each date built here is valid.
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(H_CMONTH(ymd(2024, m, 28)), small[m - 1]);
    EXPECT_EQ(c_monthh(ymd(2024, m, 1)), numbered[m - 1]);
  }
  EXPECT_EQ(H_CMONTH(Date{}), "");
  EXPECT_EQ(c_monthh(Date{}), "");
}

TEST(Calendar, WeekdayNamesStartOnMonday) {
  const char* names[] = {"Hétfő", "Kedd", "Szerda", "Csütörtök", "Péntek", "Szombat", "Vasárnap"};
  for (int i = 0; i < 7; ++i) {
    const Date d = ymd(2024, 10, 21).add_days(i);  // 21 October 2024 is a Monday
    EXPECT_EQ(H_CDOW(d), names[i]);
    EXPECT_EQ(CDOW_H(d), names[i]);
  }
  EXPECT_EQ(H_CDOW(Date{}), "");
}

// The days next to a holiday, such as 24 December and 16 March, must give an empty name.
TEST(Calendar, HolidaysAreFixedByMonthAndDay) {
  struct row {
    int m, d;
    const char* name;
  };
  const row rows[] = {{1, 1, "Újév"},
                      {3, 15, "1848.évf."},
                      {5, 1, "Munkaünnep"},
                      {8, 20, "Új kenyér"},
                      {10, 23, "Okt.forr."},
                      {11, 1, "Mindenszt."},
                      {12, 25, "Karácsony"},
                      {12, 26, "Karácsony"},
                      {12, 24, ""},
                      {3, 16, ""},
                      {1, 2, ""}};
  // Two years far apart show that the year has no say in the result.
  for (const int year : {1999, 2024}) {
    for (const row& r : rows) EXPECT_EQ(holi(ymd(year, r.m, r.d)), r.name) << r.m << "." << r.d;
  }
  EXPECT_EQ(holi(Date{}), "");
}

TEST(Calendar, MonthEnds) {
  struct row {
    Date in, end;
  };
  // February covers the leap year rule: 1900 divides by 100 but not by 400 and ends on the 28th,
  // while 2000 ends on the 29th. For December 9999 the end must be found without needing a date in
  // the year 10000.
  const row rows[] = {
      {ymd(2024, 2, 1), ymd(2024, 2, 29)},    {ymd(2024, 2, 29), ymd(2024, 2, 29)},
      {ymd(2023, 2, 10), ymd(2023, 2, 28)},   {ymd(1900, 2, 10), ymd(1900, 2, 28)},
      {ymd(2000, 2, 10), ymd(2000, 2, 29)},   {ymd(2024, 4, 15), ymd(2024, 4, 30)},
      {ymd(2024, 12, 31), ymd(2024, 12, 31)}, {ymd(2024, 7, 1), ymd(2024, 7, 31)},
      {ymd(9999, 12, 5), ymd(9999, 12, 31)},
  };
  for (const row& r : rows) {
    EXPECT_EQ(EOM(r.in), r.end) << r.in;
    EXPECT_EQ(eom(r.in), r.end) << r.in;
    EXPECT_EQ(bom(r.in), ymd(r.in.year(), r.in.month(), 1)) << r.in;
  }
  EXPECT_EQ(EOM(Date{}), Date{});
}

TEST(Calendar, WeeksAndYears) {
  EXPECT_EQ(bow(ymd(2024, 10, 27)), ymd(2024, 10, 21));  // Sunday: the Monday before
  EXPECT_EQ(bow(ymd(2024, 10, 21)), ymd(2024, 10, 21));
  EXPECT_EQ(eow(ymd(2024, 10, 21)), ymd(2024, 10, 27));  // Monday: the Sunday after
  EXPECT_EQ(eow(ymd(2024, 10, 27)), ymd(2024, 10, 27));
  // A week may reach back over the new year: 1 January 2025 is a Wednesday, so its Monday is 30
  // December 2024.
  EXPECT_EQ(bow(ymd(2025, 1, 1)), ymd(2024, 12, 30));
  EXPECT_EQ(boy(ymd(2024, 10, 25)), ymd(2024, 1, 1));
  EXPECT_EQ(eoy(ymd(2024, 10, 25)), ymd(2024, 12, 31));
  // The array of function pointers needs all five routines to take and return a plain Date.
  for (Date (*f)(Date) : {bow, eow, boy, eoy, bom}) EXPECT_EQ(f(Date{}), Date{});
}

TEST(Calendar, STOD) {
  EXPECT_EQ(STOD("20241025"), ymd(2024, 10, 25));
  // 2023 is not a leap year, so eight digits alone are not enough; the day must exist as well.
  EXPECT_EQ(STOD("20230229"), Date{});
  EXPECT_EQ(STOD("2024102"), Date{});
  EXPECT_EQ(STOD("abcdefgh"), Date{});
  EXPECT_EQ(STOD("        "), Date{});
}

}  // namespace
}  // namespace balnex
