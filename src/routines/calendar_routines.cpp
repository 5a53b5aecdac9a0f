/*
 * Derives names and period boundaries from a Date. The name routines look up fixed tables by month
 * or weekday number, and the boundary routines build a new date from the parts of the given one.
 * The empty date is caught before a table is indexed or a date is built, since its parts are 0.
 * There is no shared state beyond the constant tables.
 */
#include "routines/calendar_routines.h"

#include <array>

namespace balnex {
namespace {

constexpr std::array<const char*, 12> month_names = {
    "január", "február",   "március",    "április", "május",    "június",
    "július", "augusztus", "szeptember", "október", "november", "december"};

// One-digit numbers have a blank before them so that the numbers line up in the list.
constexpr std::array<const char*, 12> numbered_months = {
    "( 1.) Január",     "( 2.) Február", "( 3.) Március",  "( 4.) Április",
    "( 5.) Május",      "( 6.) Június",  "( 7.) Július",   "( 8.) Augusztus",
    "( 9.) Szeptember", "(10.) Október", "(11.) November", "(12.) December"};

constexpr std::array<const char*, 7> weekday_names = {"Hétfő",  "Kedd",    "Szerda",  "Csütörtök",
                                                      "Péntek", "Szombat", "Vasárnap"};

struct holiday {
  int month;
  int day;
  const char* name;
};

constexpr std::array<holiday, 8> holidays = {{
    {1, 1, "Újév"},
    {3, 15, "1848.évf."},
    {5, 1, "Munkaünnep"},
    {8, 20, "Új kenyér"},
    {10, 23, "Okt.forr."},
    {11, 1, "Mindenszt."},
    {12, 25, "Karácsony"},
    {12, 26, "Karácsony"},
}};

// Expects a month from 1 to 12; anything not named falls to 31. February has 29 days in 2024 and
// 2000, but 28 in 1900, which divides by 100 and not by 400.
int days_in_month(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 29 : 28;
    default:
      return 31;
  }
}

// value() throws when the parts name no date, so callers pass only parts taken from a valid date
// or fixed ones that exist in every year.
Date ymd(int year, int month, int day) { return Date::from_ymd(year, month, day).value(); }

}  // namespace

std::string H_CMONTH(Date d) { return d.empty() ? "" : month_names[d.month() - 1]; }

std::string H_CDOW(Date d) { return d.empty() ? "" : weekday_names[d.weekday() - 1]; }

std::string CDOW_H(Date d) { return H_CDOW(d); }

std::string c_monthh(Date d) { return d.empty() ? "" : numbered_months[d.month() - 1]; }

// The year is not compared, so a holiday is found in any year. The empty date needs no test of its
// own: its month and day are 0 and match no entry.
std::string holi(Date d) {
  for (const holiday& h : holidays)
    if (h.month == d.month() && h.day == d.day()) return h.name;
  return "";
}

Date EOM(Date d) {
  return d.empty() ? d : ymd(d.year(), d.month(), days_in_month(d.year(), d.month()));
}

Date eom(Date d) { return EOM(d); }

Date bom(Date d) { return d.empty() ? d : ymd(d.year(), d.month(), 1); }

Date boy(Date d) { return d.empty() ? d : ymd(d.year(), 1, 1); }

Date eoy(Date d) { return d.empty() ? d : ymd(d.year(), 12, 31); }

// Weekdays run from 1 for Monday to 7 for Sunday. A Wednesday is 3 and moves by 1 - 3 = -2 days; a
// Monday moves by 0.
Date bow(Date d) { return d.empty() ? d : d.add_days(1 - d.weekday()); }

Date eow(Date d) { return d.empty() ? d : bow(d).add_days(6); }

// Unreadable text and blank text both end as the empty date, so a caller that must tell them apart
// needs Date::parse_yyyymmdd.
Date STOD(std::string_view yyyymmdd) { return Date::parse_yyyymmdd(yyyymmdd).value_or(Date{}); }

}  // namespace balnex
