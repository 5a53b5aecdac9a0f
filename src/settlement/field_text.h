// Fixed-width texts of the settlement lines, written straight into a
// field's bytes: numbers exactly as Decimal::to_field writes them and dates
// as Date::to_yyyymmdd does, without temporary strings and formatting
// calls, since a month's run writes hundreds of thousands of them.
// Used by the line type; the string forms serve the tests and rare callers.
#pragma once

#include <span>
#include <string>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::settlement {

// Decimal::to_field(out.size(), decimals) into `out`: rounded half away
// from zero, right-aligned. When it does not fit, asterisks and false.
bool write_number_field(std::span<char> out, Decimal value, int decimals);

// Date::to_yyyymmdd() into `out` (eight bytes): eight digits, or eight
// blanks for the empty date.
void write_yyyymmdd(std::span<char, 8> out, Date date);

std::string number_field(Decimal value, int width, int decimals);
std::string yyyymmdd(Date date);

}  // namespace balnex::settlement
