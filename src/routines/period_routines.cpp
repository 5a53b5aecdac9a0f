/*
 * Works out where the next settlement period starts and ends, and which digit stands for a period,
 * purely from day numbers within the month. IDOSZAK derives both dates from the last closed day;
 * dekad1234 goes the other way, from an end date to its digit.
 */
#include "routines/period_routines.h"

#include "routines/calendar_routines.h"
#include "routines/text_routines.h"

namespace balnex {
namespace {

// The number a text begins with, blanks before it skipped; 0 without one.
long leading_number(std::string_view text) {
  text = trim_both(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long value = 0;
  // The limit stops reading after at most six significant digits, so a long text cannot overflow.
  for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000;
       ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

}  // namespace

void IDOSZAK(Date tbzar, std::string_view tbdb, Date& datum1, Date& datum2) {
  datum1 = tbzar.add_days(1);
  const int day = datum1.day();
  switch (leading_number(tbdb)) {
    case 1:
      datum2 = eom(datum1);
      break;
    case 2:
      datum2 = day == 1 ? datum1.add_days(14) : eom(datum1);
      break;
    default:
      // With "4" and a last closed day of 2024.10.15, datum1 is the 16th and datum2 the 23rd.
      if (day == 1)
        datum2 = datum1.add_days(6);
      else if (day == 8 || day == 16)
        datum2 = datum1.add_days(7);
      else if (day == 24)
        datum2 = eom(datum1);
      break;
  }
}

std::string dekad1234(std::string_view tbdb, Date period_end) {
  const std::string_view kind = trim_right(tbdb);
  const int day = period_end.day();
  // The whole-month period ends where the fourth one does, so it shares its digit.
  if (kind == "1") return "4";
  if (kind == "2") return day == 15 ? "2" : "4";
  if (kind == "4") {
    if (day == 7) return "1";
    if (day == 15) return "2";
    if (day == 23) return "3";
    return "4";
  }
  return "";
}

}  // namespace balnex
