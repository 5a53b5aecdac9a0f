// number_format: the numeric masks of the entry boxes ("9,999,999.99",
// "999", "99.9").
//
// The mask fixes how many digits stand before and after the decimal
// point; a "," in it asks for grouping of thousands. On the screen the
// number shows with a decimal comma and a blank between thousands; while it
// is being typed it shows without grouping. Typing is limited to what the
// mask can hold, so a value that does not fit can never be entered.
// Qt-free; the number box uses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "routines/decimal.h"

namespace balnex::shell {

class number_format {
 public:
  explicit number_format(std::string_view mask);

  int integer_digits() const { return integer_digits_; }
  int decimals() const { return decimals_; }
  bool grouped() const { return grouped_; }

  std::string display_text(Decimal value) const;  // "1 234 567,89"
  std::string edit_text(Decimal value) const;     // "1234567,89"
  // True when the text is a prefix of a number the mask can hold: blanks,
  // an optional leading "-", digits, one decimal comma or point, digits.
  bool acceptable(std::string_view typed) const;
  // The value of a typed or displayed text; nullopt when it is no number
  // the mask can hold. Blanks only is 0.
  std::optional<Decimal> parse(std::string_view text) const;
  // The largest number of characters a typed text can have.
  int max_edit_length() const;

 private:
  int integer_digits_ = 0;
  int decimals_ = 0;
  bool grouped_ = false;
};

}  // namespace balnex::shell
