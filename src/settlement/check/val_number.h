// val_number: a number read from the start of a text the way the old
// program's VAL reads it, for the values of the fund's files that the data
// check adds up or shows (TBFT, the header's record count).
//
// Leading blanks are skipped, then an optional sign, digits, and a decimal
// point with more digits; reading stops at the first other character, and
// a text with no digit there is 0. So "      182.50" is 182.5, "-1.5x" is
// -1.5 and "abc" is 0. Only the point separates decimals. Digits past the
// sixth decimal are dropped. Qt-free.
#pragma once

#include <string_view>

namespace balnex::settlement::check {

// The value in millionths (Decimal's scale). Wide enough for any text the
// fund's fields hold and for sums of millions of them.
__extension__ typedef __int128 wide_units;

wide_units val_units(std::string_view text);

}  // namespace balnex::settlement::check
