// Fixed-width texts of the settlement lines, written straight into one
// string: numbers exactly as Decimal::to_field writes them and dates as
// Date::to_yyyymmdd does, without their temporary strings and formatting
// calls, since a month's run writes hundreds of thousands of them.
// Used by the line builder.
#pragma once

#include <string>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::settlement {

// Decimal::to_field(width, decimals): rounded half away from zero,
// right-aligned, asterisks when too wide.
std::string number_field(Decimal value, int width, int decimals);

// Date::to_yyyymmdd(): eight digits, or eight blanks for the empty date.
std::string yyyymmdd(Date date);

}  // namespace balnex::settlement
