// balnex::Decimal: an exact decimal number for N(w,d) fields and money.
//
// A signed 64-bit count of millionths (scale 10^6), so every value with up
// to six decimals is exact and amounts never pass through binary floating
// point. Rounding is half away from zero everywhere (round(), division,
// formatting with fewer decimals).
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace balnex {

class Decimal {
 public:
  static constexpr int scale_digits = 6;
  static constexpr std::int64_t scale = 1'000'000;

  constexpr Decimal() = default;
  constexpr Decimal(int whole) : units_(std::int64_t{whole} * scale) {}  // NOLINT: implicit by design
  static constexpr Decimal from_units(std::int64_t units) {
    Decimal d;
    d.units_ = units;
    return d;
  }
  static Decimal from_integer(std::int64_t whole);

  // Reads a number as typed or stored: optional blanks around, optional
  // sign, digits, optional decimal point or comma and digits. A text of
  // blanks only is 0. Anything else (letters, asterisks, two signs) or a
  // value beyond the range gives nullopt.
  static std::optional<Decimal> parse(std::string_view text);

  std::int64_t units() const { return units_; }
  Decimal round(int decimals) const;       // half away from zero
  std::int64_t round_to_integer() const;   // half away from zero
  bool is_zero() const { return units_ == 0; }

  // The text of an N(width, decimals) field: right-justified, decimal
  // point, rounded to `decimals`; `width` asterisks when it does not fit.
  std::string to_field(int width, int decimals) const;
  // Screen form: decimal comma, a blank between thousands, `decimals`
  // places ("1 234 567,89", "-5,00").
  std::string to_screen(int decimals) const;
  // File form: decimal point, no grouping, `decimals` places ("1234567.89").
  std::string to_file(int decimals) const;

  friend constexpr auto operator<=>(Decimal, Decimal) = default;
  friend Decimal operator+(Decimal a, Decimal b);
  friend Decimal operator-(Decimal a, Decimal b);
  friend Decimal operator*(Decimal a, Decimal b);  // result rounded to the scale
  friend Decimal operator/(Decimal a, Decimal b);  // throws std::domain_error on 0
  Decimal operator-() const { return from_units(-units_); }
  Decimal& operator+=(Decimal b) { return *this = *this + b; }
  Decimal& operator-=(Decimal b) { return *this = *this - b; }

 private:
  std::int64_t units_ = 0;
};

// Writes the value with all six decimals ("-12.500000"); for test output.
std::ostream& operator<<(std::ostream& out, Decimal d);

}  // namespace balnex
