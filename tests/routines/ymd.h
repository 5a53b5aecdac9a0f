// A real date for test tables; fails the test program loudly on a typo.
#pragma once

#include "routines/date.h"

namespace balnex::testing {

inline Date ymd(int year, int month, int day) { return Date::from_ymd(year, month, day).value(); }

}  // namespace balnex::testing
