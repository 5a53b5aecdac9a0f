/*
 * Does the arithmetic and text conversion of Decimal on its count of millionths. Operators and
 * rounding widen that count to 128 bits, so products and scaled dividends stay exact until one
 * division rounds them, and narrow() then brings the result back to 64 bits or throws. The three
 * text forms share split(), which rounds and cuts the digits, and differ only in separators and
 * padding. Parsing reports bad or oversized input as nullopt instead of throwing.
 */
#include "routines/decimal.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace balnex {
namespace {

__extension__ typedef __int128 wide;

constexpr std::int64_t max_units = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t min_units = std::numeric_limits<std::int64_t>::min();

wide power_of_ten(int n) {
  wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// num / den rounded half away from zero. REQUIRES: den != 0.
wide divide_rounded(wide num, wide den) {
  // Division truncates toward zero, so the remainder decides the last step: -2500000 / 1000000
  // gives -2 with remainder 500000, and twice that reaches the divisor, so the result is -3.
  wide q = num / den;
  wide r = num % den;
  if (r < 0) r = -r;
  const wide d = den < 0 ? -den : den;
  // The direction comes from the operands, because the quotient may be 0 and has no sign then: -1
  // / 2 must become -1.
  if (2 * r >= d) q += ((num < 0) != (den < 0)) ? -1 : 1;
  return q;
}

// The range check comes before the cast, which would otherwise silently drop the high bits. `what`
// names the operation in the exception text.
std::int64_t narrow(wide value, const char* what) {
  if (value > max_units || value < min_units)
    throw std::overflow_error(std::string("Decimal overflow in ") + what);
  return static_cast<std::int64_t>(value);
}

// The value rounded to `decimals` places as sign and digit strings.
struct parts {
  bool negative = false;
  std::string whole;     // at least "0"
  std::string fraction;  // exactly `decimals` digits
};

parts split(std::int64_t units, int decimals) {
  // Beyond 18 decimals is refused; at 18 the largest count is multiplied by 10^12, which still
  // fits in 128 bits.
  if (decimals < 0 || decimals > 18)
    throw std::invalid_argument("Decimal: " + std::to_string(decimals) +
                                " decimals cannot be written");
  wide scaled = decimals <= Decimal::scale_digits
                    ? divide_rounded(units, power_of_ten(Decimal::scale_digits - decimals))
                    : wide{units} * power_of_ten(decimals - Decimal::scale_digits);
  parts p;
  // The sign is taken after rounding, so -0.004 with two decimals is written as 0.00, without a
  // minus.
  p.negative = scaled < 0;
  if (p.negative) scaled = -scaled;
  std::string digits;
  for (; scaled > 0; scaled /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + scaled % 10));
  // Pads with zeros so that one digit is left for the whole part. 0.05 with two decimals gives
  // "5", padded to "005", then cut into "0" and "05"; zero itself starts from no digits at all.
  if (digits.size() < static_cast<std::size_t>(decimals) + 1)
    digits.insert(0, decimals + 1 - digits.size(), '0');
  p.whole = digits.substr(0, digits.size() - decimals);
  p.fraction = digits.substr(digits.size() - decimals);
  return p;
}

}  // namespace

// Unlike the constructor from int, a 64-bit whole number can exceed the range once scaled, so this
// one may throw std::overflow_error.
Decimal Decimal::from_integer(std::int64_t whole) {
  return from_units(narrow(wide{whole} * scale, "from_integer"));
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == text.npos) return Decimal{};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The magnitude in units; the digit after the sixth decimal decides rounding.
  wide magnitude = 0;
  int decimals_seen = -1;  // -1 before the decimal separator
  bool any_digit = false;
  bool round_up = false;
  for (const char c : text) {
    if (c == '.' || c == ',') {
      if (decimals_seen >= 0) return std::nullopt;
      decimals_seen = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    any_digit = true;
    if (decimals_seen < 0) {
      magnitude = magnitude * 10 + (c - '0');
      // Checked at each whole digit, so a long text is refused before the 128-bit magnitude can
      // overflow.
      if (magnitude > max_units) return std::nullopt;
    } else if (decimals_seen < scale_digits) {
      magnitude = magnitude * 10 + (c - '0');
      // Counts the decimals kept: "12,5" ends with magnitude 125 and one place, and the scaling
      // below makes it 12500000 units.
      ++decimals_seen;
    } else if (decimals_seen++ == scale_digits) {
      // Only the seventh decimal sets the rounding; later ones must still be digits but change
      // nothing. "1.2345675" keeps 1234567 and rounds up to 1234568.
      round_up = c >= '5';
    }
  }
  // Refuses a lone sign or separator, while "5." and ".5" are accepted.
  if (!any_digit) return std::nullopt;
  const int places = decimals_seen < 0 ? 0 : std::min(decimals_seen, scale_digits);
  magnitude = magnitude * power_of_ten(scale_digits - places) + (round_up ? 1 : 0);
  // Tested again because scaling and rounding up can pass the limit. The magnitude is still
  // unsigned here, so negating it below cannot overflow.
  if (magnitude > max_units) return std::nullopt;
  const auto units = static_cast<std::int64_t>(magnitude);
  return from_units(negative ? -units : units);
}

Decimal Decimal::round(int decimals) const {
  if (decimals >= scale_digits) return *this;
  if (decimals < -12) throw std::invalid_argument("Decimal::round to fewer than -12 decimals");
  // Negative decimals round left of the point: 1250 rounded to -2 has a step of 10^8 units, and
  // 12.5 steps become 13, giving 1300. Near the limits the rounded value may not fit, hence
  // narrow().
  const wide step = power_of_ten(scale_digits - decimals);
  return from_units(narrow(divide_rounded(units_, step) * step, "round"));
}

std::int64_t Decimal::round_to_integer() const {
  // No range check is needed, since a 64-bit count divided by a million always fits.
  return static_cast<std::int64_t>(divide_rounded(units_, scale));
}

std::string Decimal::to_field(int width, int decimals) const {
  if (width < 0) throw std::invalid_argument("Decimal::to_field with a negative width");
  const parts p = split(units_, decimals);
  std::string text = (p.negative ? "-" : "") + p.whole;
  if (decimals > 0) text += "." + p.fraction;
  const auto w = static_cast<std::size_t>(width);
  // The sign and the point count toward the width: -12.345 with two decimals is "-12.35", which
  // fits 6 places but gives five asterisks in 5.
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

std::string Decimal::to_screen(int decimals) const {
  const parts p = split(units_, decimals);
  std::string grouped;
  for (std::size_t i = 0; i < p.whole.size(); ++i) {
    // A blank goes where the digits left are a multiple of three; i > 0 keeps "123" from starting
    // with one.
    if (i > 0 && (p.whole.size() - i) % 3 == 0) grouped += ' ';
    grouped += p.whole[i];
  }
  std::string text = (p.negative ? "-" : "") + grouped;
  if (decimals > 0) text += "," + p.fraction;
  return text;
}

std::string Decimal::to_file(int decimals) const {
  const parts p = split(units_, decimals);
  std::string text = (p.negative ? "-" : "") + p.whole;
  if (decimals > 0) text += "." + p.fraction;
  return text;
}

Decimal operator+(Decimal a, Decimal b) {
  return Decimal::from_units(narrow(wide{a.units_} + b.units_, "addition"));
}

Decimal operator-(Decimal a, Decimal b) {
  return Decimal::from_units(narrow(wide{a.units_} - b.units_, "subtraction"));
}

Decimal operator*(Decimal a, Decimal b) {
  // The product carries the scale twice, so one is divided out: 1.5 * 2.5 is 3750000000000 /
  // 1000000 = 3750000 units.
  return Decimal::from_units(
      narrow(divide_rounded(wide{a.units_} * b.units_, Decimal::scale), "multiplication"));
}

Decimal operator/(Decimal a, Decimal b) {
  if (b.units_ == 0) throw std::domain_error("Decimal division by zero");
  // The dividend is scaled first, or the quotient would lose its decimals: 2 / 3 becomes
  // 2000000000000 / 3000000, rounded to 666667 units.
  return Decimal::from_units(
      narrow(divide_rounded(wide{a.units_} * Decimal::scale, b.units_), "division"));
}

std::ostream& operator<<(std::ostream& out, Decimal d) { return out << d.to_file(6); }

}  // namespace balnex
