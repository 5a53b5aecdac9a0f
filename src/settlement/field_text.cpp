/*
 * Formats numbers and dates directly into fixed-width character fields. The span writers do the
 * work, and the string forms allocate a blank text of the right size and call them. Unusual
 * inputs, such as decimals outside the stored scale or years beyond four digits, go to the general
 * formatters instead.
 */
#include "settlement/field_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace balnex::settlement {
namespace {

__extension__ typedef __int128 wide;  // the negation of the smallest 64-bit value

void copy_into(std::span<char> out, const std::string& text) {
  std::fill(out.begin(), out.end(), ' ');
  std::memcpy(out.data(), text.data(), std::min(out.size(), text.size()));
}

}  // namespace

// The scaled integer is cut to the wanted decimals, rounded, and turned into digits from the right
// in a local buffer, so `out` is touched only once the length is known.
bool write_number_field(std::span<char> out, Decimal value, int decimals) {
  if (decimals < 0 || decimals > Decimal::scale_digits) {
    // The rare cases keep the general writer.
    const std::string text = value.to_field(static_cast<int>(out.size()), decimals);
    copy_into(out, text);
    return text.empty() || text.front() != '*';
  }
  std::int64_t den = 1;
  for (int i = decimals; i < Decimal::scale_digits; ++i) den *= 10;
  const std::int64_t units = value.units();
  wide q = units / den;
  const std::int64_t r = units % den;
  // The remainder has the sign of the value, so its size is compared. With `den` 100, 12350 units
  // give 123 remainder 50, rounded to 124; -12350 gives -124.
  if (2 * static_cast<wide>(r < 0 ? -static_cast<wide>(r) : r) >= den) q += units < 0 ? -1 : 1;
  // Taken after rounding, so a small negative value that rounds to zero gets no minus sign.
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
  if (length > out.size()) {
    std::fill(out.begin(), out.end(), '*');
    return false;
  }
  const std::size_t pad = out.size() - length;
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(pad), ' ');
  std::memcpy(out.data() + pad, p, length);
  return true;
}

void write_yyyymmdd(std::span<char, 8> out, Date date) {
  if (date.empty()) {
    std::fill(out.begin(), out.end(), ' ');
    return;
  }
  int y = date.year();
  const int m = date.month(), d = date.day();
  if (y < 0 || y > 9999) {
    copy_into(out, date.to_yyyymmdd());
    return;
  }
  for (int i = 3; i >= 0; --i, y /= 10)
    out[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  out[4] = static_cast<char>('0' + m / 10);
  out[5] = static_cast<char>('0' + m % 10);
  out[6] = static_cast<char>('0' + d / 10);
  out[7] = static_cast<char>('0' + d % 10);
}

std::string number_field(Decimal value, int width, int decimals) {
  // A negative width cannot size a string, so the general writer handles it.
  if (width < 0) return value.to_field(width, decimals);
  std::string text(static_cast<std::size_t>(width), ' ');
  write_number_field(text, value, decimals);
  return text;
}

std::string yyyymmdd(Date date) {
  std::string text(8, ' ');
  write_yyyymmdd(std::span<char, 8>(text.data(), 8), date);
  return text;
}

}  // namespace balnex::settlement
