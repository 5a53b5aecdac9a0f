// report_value: one cell of a report row as the row source hands it over.
//
// Blank (std::monostate) prints nothing and adds nothing to a total; text is
// UTF-8; numbers are exact decimals and dates are the program's dates, so
// the report formats them itself in screen form. Plain C++, no Qt.
#pragma once

#include <string>
#include <variant>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex {

using report_value = std::variant<std::monostate, std::string, Decimal, Date>;

}  // namespace balnex
