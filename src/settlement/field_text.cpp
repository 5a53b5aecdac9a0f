#include "settlement/field_text.h"

#include <cstdint>

namespace balnex::settlement {
namespace {

__extension__ typedef __int128 wide;  // the negation of the smallest 64-bit value

}  // namespace

std::string number_field(Decimal value, int width, int decimals) {
  if (width < 0 || decimals < 0 || decimals > Decimal::scale_digits)
    return value.to_field(width, decimals);  // the rare cases keep the general writer
  std::int64_t den = 1;
  for (int i = decimals; i < Decimal::scale_digits; ++i) den *= 10;
  const std::int64_t units = value.units();
  wide q = units / den;
  const std::int64_t r = units % den;
  if (2 * static_cast<wide>(r < 0 ? -static_cast<wide>(r) : r) >= den) q += units < 0 ? -1 : 1;
  const bool negative = q < 0;
  // At most 2^63 after rounding, so the digits come from a plain 64-bit
  // value rather than slow 128-bit divisions.
  std::uint64_t digits = static_cast<std::uint64_t>(negative ? -q : q);

  char buf[48];
  char* const end = buf + sizeof buf;
  char* p = end;
  int written = 0;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(digits % 10));
    digits /= 10;
    if (++written == decimals) *--p = '.';
  } while (digits > 0 || written <= decimals);
  if (negative) *--p = '-';

  const auto length = static_cast<std::size_t>(end - p);
  const auto w = static_cast<std::size_t>(width);
  if (length > w) return std::string(w, '*');
  std::string text(w, ' ');
  text.replace(w - length, length, p, length);
  return text;
}

std::string yyyymmdd(Date date) {
  if (date.empty()) return std::string(8, ' ');
  int y = date.year();
  const int m = date.month(), d = date.day();
  if (y < 0 || y > 9999) return date.to_yyyymmdd();
  std::string text(8, '0');
  for (int i = 3; i >= 0; --i, y /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  text[4] = static_cast<char>('0' + m / 10);
  text[5] = static_cast<char>('0' + m % 10);
  text[6] = static_cast<char>('0' + d / 10);
  text[7] = static_cast<char>('0' + d % 10);
  return text;
}

}  // namespace balnex::settlement
