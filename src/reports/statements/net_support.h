// net_support: the fund's support of one treatment occasion without VAT,
// as both statements list and add it up. Qt-free.
#pragma once

#include <string_view>

#include "routines/decimal.h"

namespace balnex::reports {

// forgdat.tbft × 100 / (100 + the number in forgdat.afa), "TAM" counting
// as 0 %, rounded half away from zero to the fillér: the statements keep
// it in a field of two decimals, and their totals add those values.
Decimal net_support(Decimal tbft, std::string_view afa);

}  // namespace balnex::reports
