/*
 * Turns a mask into digit limits and uses them to write, check and read numbers as text. parse()
 * goes through acceptable(), so typing and reading follow the same limits.
 */
#include "shell/number_format.h"

namespace balnex::shell {

number_format::number_format(std::string_view mask) {
  bool after_point = false;
  for (char c : mask) {
    if (c == '9' || c == '#') {
      (after_point ? decimals_ : integer_digits_) += 1;
    } else if (c == '.') {
      after_point = true;
    } else if (c == ',') {
      grouped_ = true;
    }
  }
  // A mask without a digit place would refuse every digit, so it gets ten whole places.
  if (integer_digits_ == 0 && decimals_ == 0) integer_digits_ = 10;
}

std::string number_format::display_text(Decimal value) const {
  std::string text = value.to_screen(decimals_);
  if (!grouped_) std::erase(text, ' ');
  return text;
}

std::string number_format::edit_text(Decimal value) const {
  std::string text = value.to_screen(decimals_);
  std::erase(text, ' ');
  return text;
}

bool number_format::acceptable(std::string_view typed) const {
  int whole = 0, frac = 0;
  bool point = false, any = false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c == ' ') continue;
    if (c == '-') {
      // A minus may stand only ahead of the digits and the separator, so "1-" and a second minus
      // are refused.
      if (any || point) return false;
      any = true;
      continue;
    }
    if (c == ',' || c == '.') {
      if (point || decimals_ == 0) return false;
      point = true;
      any = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    any = true;
    if (point) {
      if (++frac > decimals_) return false;
    } else if (++whole > integer_digits_) {
      return false;
    }
  }
  return true;
}

std::optional<Decimal> number_format::parse(std::string_view text) const {
  std::string plain(text);
  std::erase(plain, ' ');
  if (!acceptable(plain)) return std::nullopt;
  if (plain.empty() || plain == "-") return Decimal{};
  // With a decimal mask "12," is accepted while typing, so the bare separator is dropped and 12 is
  // read.
  if (plain.back() == ',' || plain.back() == '.') plain.pop_back();
  return Decimal::parse(plain);
}

int number_format::max_edit_length() const {
  // The added ones are for the separator and the minus: 7 whole and 2 decimal digits give 7 + 3 +
  // 1 = 11, as in "-1234567,89".
  return integer_digits_ + (decimals_ > 0 ? decimals_ + 1 : 0) + 1;
}

}  // namespace balnex::shell
