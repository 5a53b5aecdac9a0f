/*
 * Tests a nine-digit number against its own last digit, in one pass.
 */
#include "routines/taj.h"

#include "routines/codepage.h"
#include "routines/text_routines.h"

namespace balnex {

bool TAJELL(std::string_view taj) {
  const std::string_view trimmed = trim_both(taj);
  if (trimmed.empty()) return true;
  if (utf8_length(trimmed) != 9 || taj.size() < 9) return false;
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    const char c = taj[i];
    if (c < '0' || c > '9') return false;
    if (i < 8) sum += (c - '0') * (i % 2 == 0 ? 3 : 7);
  }
  // For 123456788 the sum is 3+14+9+28+15+42+21+56 = 188, whose last digit 8 equals the ninth.
  return sum % 10 == taj[8] - '0';
}

}  // namespace balnex
