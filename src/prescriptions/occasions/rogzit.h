// rogzit: the days marked in the calendar recorded on a line's empty
// occasion rows, and a recorded date removed again.
//
// The calendar answers the days as a text (picked_days reads it). The
// picked days, earliest first, go into the line's rows without a date
// (or with a date field that holds no date), in row order. Every row that
// then has a date, new or earlier, is priced again (tbszamol) under the
// prescription's present legal title and the catalogue's present prices,
// and the line is recounted (summaz), which moves the new dates into date
// order and renumbers the rows. Nothing here commits: the writes belong
// to the prescription form's transaction. Qt-free.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "prescriptions/occasions/occasion_values.h"

namespace balnex::prescriptions {

// The calendar's answer read as dates, sorted ascending (a day marked
// twice stands twice). The answer is the dates as year.month.day in ten
// characters, each followed by one separator; the single-day mode answers
// one date, or the empty date's text when none was chosen. Reading stops
// at the first part that is empty or no date, so an empty answer, and the
// empty date, give no day.
std::vector<Date> picked_days(std::string_view answer);

// Records the days (sorted) and answers how many found an empty row.
// `bdat` is the prescription's redemption date (public care prices by it).
int rogzit(const rx_tables& t, const occasion_line& line, std::span<const Date> days, int jog,
           Date bdat, occasion_values& v);

// "Dátumot töröl": occasion `recno` of the line loses its date and its
// amounts, and the line is recounted, which moves it to the end.
void remove_date(const rx_tables& t, const occasion_line& line, std::uint32_t recno,
                 occasion_values& v);

}  // namespace balnex::prescriptions
