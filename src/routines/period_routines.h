// Settlement periods of a month: the next period after the last closed one
// and the digit that names a period inside its month in the fund's file
// names.
//
// A month holds 1, 2 or 4 periods ("1": the whole month; "2": 1-15 and
// 16-end; "4": 1-7, 8-15, 16-23, 24-end). The settlement run and its
// closing read ceg.tbzar and ceg.tbdb and call these.
#pragma once

#include <string>
#include <string_view>

#include "routines/date.h"

namespace balnex {

// Sets datum1 to the day after `tbzar` and datum2 to the end of the period
// that starts there, by the number of periods per month `tbdb` (its numeric
// value; anything but 1 or 2, an empty text included, counts as 4). With 4
// periods, a start that is not the 1st, 8th, 16th or 24th leaves datum2 as
// the caller set it.
void IDOSZAK(Date tbzar, std::string_view tbdb, Date& datum1, Date& datum2);

// The period digit ("1" to "4") of the period ending on `period_end` with
// `tbdb` periods per month; "" for a tbdb other than "1", "2" or "4".
std::string dekad1234(std::string_view tbdb, Date period_end);

}  // namespace balnex
