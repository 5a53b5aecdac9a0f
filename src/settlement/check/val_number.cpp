#include "settlement/check/val_number.h"

#include <cstddef>

namespace balnex::settlement::check {

wide_units val_units(std::string_view text) {
  // Beyond this many integer digits the value could leave the wide range;
  // no field of the fund's files is that wide.
  constexpr int max_integer_digits = 30;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  wide_units whole = 0;
  int digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (digits++ < max_integer_digits) whole = whole * 10 + (text[i] - '0');
  wide_units fraction = 0;
  int places = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (places < 6) {
        fraction = fraction * 10 + (text[i] - '0');
        ++places;
      }
  }
  for (; places < 6; ++places) fraction *= 10;
  const wide_units units = whole * 1'000'000 + fraction;
  return negative ? -units : units;
}

}  // namespace balnex::settlement::check
