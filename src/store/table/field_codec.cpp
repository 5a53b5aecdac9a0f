/*
 * Converts single field values between their bytes in a record and program types. Reading a number
 * tries a short fast path and falls back to a general reader that also handles blanks, plus signs,
 * long fractions and range checks. Writing builds the digits from the right in a local buffer and
 * copies them into the field only once the length is known. The readers report unreadable bytes as
 * nullopt, while the writers fill the whole field, cutting or padding to its width.
 */
#include "store/table/field_codec.h"

#include <algorithm>
#include <string>

namespace balnex::store::codec {

namespace {

// Numbers written with more places than Decimal keeps are multiplied by further tens, which can
// pass 64 bits.
__extension__ typedef unsigned __int128 uwide;

// The form nearly every stored number has: leading blanks, an optional
// minus, 1 to 12 digits, optionally a point and at most 6 digits, and
// nothing after. Anything else is left to the general reader (nullopt).
std::optional<Decimal> common_number(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end && *p == ' ') ++p;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* const first = p;
  std::int64_t units = 0;
  // Twelve whole digits and six decimals make at most 18 digits, which fit in 63 bits, so no
  // overflow check is needed. A 13th digit stops the loop and fails the end test below.
  while (p < end && static_cast<unsigned>(*p - '0') < 10 && p - first < 12)
    units = units * 10 + (*p++ - '0');
  // Blank fields and texts such as ".5" leave here too; the general reader accepts both.
  if (p == first) return std::nullopt;
  int decimals = 0;
  if (p < end && *p == '.') {
    for (++p; p < end && static_cast<unsigned>(*p - '0') < 10 && decimals < Decimal::scale_digits;
         ++decimals)
      units = units * 10 + (*p++ - '0');
  }
  if (p != end) return std::nullopt;
  // Scales up to Decimal's units: "12.5" gives 125 with one decimal, and five more tens make
  // 12500000.
  for (int k = decimals; k < Decimal::scale_digits; ++k) units *= 10;
  return Decimal::from_units(negative ? -units : units);
}

}  // namespace

// The scan's hot path, so in 64-bit arithmetic without a call; the same
// result as Decimal::parse for every field text (a decimal comma aside,
// which no writer of N fields uses and which is refused here).
std::optional<Decimal> get_number(std::string_view s) {
  if (std::optional<Decimal> quick = common_number(s)) return quick;
  std::size_t i = 0, end = s.size();
  while (i < end && s[i] == ' ') ++i;
  // Besides giving 0 for blanks, this return ensures that a non-blank character exists, which
  // stops the backward loop below.
  if (i == end) return Decimal{};
  while (s[end - 1] == ' ') --end;
  bool negative = false;
  if (s[i] == '-' || s[i] == '+') negative = s[i++] == '-';
  auto digit = [&](std::size_t k) { return k < end && s[k] >= '0' && s[k] <= '9'; };
  bool any = false;
  // Leading zeros are skipped so that they do not count towards the 19-digit limit, but they do
  // count as digits: "000" is a valid 0.
  while (digit(i) && s[i] == '0') {
    any = true;
    ++i;
  }
  std::uint64_t whole = 0;
  int whole_digits = 0;
  // Nineteen digits fit in 64 unsigned bits. Further ones are counted but not added, so `whole`
  // cannot wrap before the length test refuses the number.
  for (; digit(i); ++i, any = true)
    if (++whole_digits <= 19) whole = whole * 10 + static_cast<unsigned>(s[i] - '0');
  std::uint64_t fraction = 0;
  int fraction_digits = 0;
  bool round_up = false;
  if (i < end && s[i] == '.') {
    for (++i; digit(i); ++i, any = true) {
      if (fraction_digits < Decimal::scale_digits) {
        fraction = fraction * 10 + static_cast<unsigned>(s[i] - '0');
        // Only the first digit beyond the scale decides the rounding; the increment keeps later
        // ones from matching. "1.2345675" has the fraction 234567 and a following 5, so it becomes
        // 1.234568.
        ++fraction_digits;
      } else if (fraction_digits++ == Decimal::scale_digits) {
        round_up = s[i] >= '5';
      }
    }
  }
  if (i != end || !any) return std::nullopt;
  constexpr std::uint64_t max_whole = INT64_MAX / Decimal::scale;
  // Tested before the multiplication below, which therefore cannot wrap. The fraction and the
  // rounding can still exceed the signed range, hence the second test on `units`.
  if (whole_digits > 19 || whole > max_whole) return std::nullopt;
  for (int k = std::min(fraction_digits, Decimal::scale_digits); k < Decimal::scale_digits; ++k)
    fraction *= 10;
  const std::uint64_t units = whole * Decimal::scale + fraction + (round_up ? 1 : 0);
  if (units > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  const auto v = static_cast<std::int64_t>(units);
  return Decimal::from_units(negative ? -v : v);
}

std::optional<Date> get_date(std::string_view bytes) { return Date::parse_yyyymmdd(bytes); }

std::optional<bool> get_logical(char c) {
  switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      return std::nullopt;
  }
}

namespace {

// Writes `magnitude` with `decimals` digits after a point leftwards from
// `end`; returns where the text starts.
template <typename Unsigned>
char* put_digits(char* end, Unsigned magnitude, int decimals) {
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
  if (decimals > 0) *--p = '.';
  // Runs at least once, so a value below 1 gets its zero: magnitude 5 with 2 decimals gives
  // "0.05".
  do {
    *--p = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  return p;
}

}  // namespace

bool put_number(std::span<char> field, Decimal value, int decimals) {
  const std::int64_t units = value.units();
  bool negative = false;
  uwide magnitude;
  if (decimals <= Decimal::scale_digits) {
    std::int64_t step = 1;
    for (int i = decimals; i < Decimal::scale_digits; ++i) step *= 10;
    // Division truncates towards zero, so the remainder's size decides whether `q` moves one step
    // outwards. 2.345 at 2 decimals is 2345000 / 10000: q is 234, r is 5000, and the result is
    // 2.35.
    std::int64_t q = units / step;
    std::int64_t r = units % step;
    if (r < 0) r = -r;
    if (2 * r >= step && step > 1) q += units < 0 ? -1 : 1;
    // The sign is taken after rounding, so -0.004 at 2 decimals is written as 0.00 without a
    // minus.
    negative = q < 0;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing.
    magnitude = negative ? uwide(-(q + 1)) + 1 : uwide(q);
  } else {
    negative = units < 0;
    magnitude = negative ? uwide(-(units + 1)) + 1 : uwide(units);
    for (int i = Decimal::scale_digits; i < decimals; ++i) magnitude *= 10;
  }
  // Digits from the right: the fraction, the point, the whole part, the sign.
  char buf[64];
  char* p = buf + sizeof buf;
  if (magnitude <= UINT64_MAX)
    p = put_digits(p, static_cast<std::uint64_t>(magnitude), decimals);  // no 128-bit divisions
  else
    p = put_digits(p, magnitude, decimals);
  if (negative) *--p = '-';
  const auto len = static_cast<std::size_t>(buf + sizeof buf - p);
  // The sign and the point count too: -12.50 needs six characters, and a field of five gets five
  // asterisks.
  if (len > field.size()) {
    std::fill(field.begin(), field.end(), '*');
    return false;
  }
  std::fill_n(field.begin(), field.size() - len, ' ');
  std::copy_n(p, len, field.end() - static_cast<std::ptrdiff_t>(len));
  return true;
}

void put_raw(std::span<char> field, std::string_view bytes, char pad) {
  const std::size_t n = std::min(bytes.size(), field.size());
  std::copy_n(bytes.begin(), n, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), pad);
}

void put_text(std::span<char> field, std::string_view utf8, code_page page) {
  // ASCII bytes are the same in both code pages, so plain text skips the conversion and its
  // allocation.
  if (is_ascii(utf8)) {
    put_raw(field, utf8, ' ');
  } else {
    put_raw(field, from_utf8(utf8, page), ' ');
  }
}

void put_date(std::span<char> field, Date d) {
  if (d.empty()) {
    std::fill(field.begin(), field.end(), ' ');
    return;
  }
  int y = d.year(), m = d.month(), day = d.day();
  char* p = field.data();
  for (int i = 3; i >= 0; --i, y /= 10) p[i] = static_cast<char>('0' + y % 10);
  p[4] = static_cast<char>('0' + m / 10);
  p[5] = static_cast<char>('0' + m % 10);
  p[6] = static_cast<char>('0' + day / 10);
  p[7] = static_cast<char>('0' + day % 10);
}

}  // namespace balnex::store::codec
