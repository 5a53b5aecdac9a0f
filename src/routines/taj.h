// TAJELL: the check of a social-security (TAJ) number, used by the
// prescription form and the settlement checks.
#pragma once

#include <string_view>

namespace balnex {

// True when the number is empty (blanks only: the caller decides whether it
// is required) or valid: nine characters once blanks around are trimmed,
// the first nine characters all digits, and the weighted sum of the first
// eight (3, 7, 3, 7, ...) modulo 10 equal to the ninth.
bool TAJELL(std::string_view taj);

}  // namespace balnex
