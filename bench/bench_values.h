// The values the benchmarks write into their tables: dates, serials as the
// program stores them, zero-filled identifiers. Header only.
#pragma once

#include <cstddef>
#include <string>

#include "routines/date.h"

namespace balnex::bench {

inline Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// "     7": a serial right-aligned in six characters.
inline std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

// n with zeros on the left up to `width` digits.
inline std::string digits(long long n, std::size_t width) {
  std::string s = std::to_string(n);
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

}  // namespace balnex::bench
