/*
 * Fits text to a mask and works out the result of each editing step. A mask position is either an
 * input character or a literal that is shown as it stands. The text keeps the full mask length,
 * with blanks at unfilled input positions, and value_of() cuts it back to the value. The editing
 * methods change a copy, so the caller's edit stays as it was.
 */
#include "shell/input_mask.h"

#include "shell/letter_case.h"

namespace balnex::shell {
namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters of the scripts the program meets: ASCII and the accented Latin
// letters; a capital-less check keeps it simple.
bool is_letter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters.
  return (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}

bool is_input_char(char32_t m) {
  switch (m) {
    case U'9':
    case U'#':
    case U'X':
    case U'!':
    case U'A':
    case U'N':
      return true;
    default:
      return false;
  }
}

}  // namespace

input_mask::input_mask(std::string_view mask_utf8) : mask_(to_u32(mask_utf8)) {}

bool input_mask::is_literal(std::size_t pos) const {
  return pos < mask_.size() && !is_input_char(mask_[pos]);
}

bool input_mask::accepts(std::size_t pos, char32_t c) const {
  if (pos >= mask_.size() || is_literal(pos)) return false;
  // Control characters are refused here because X and ! take anything else.
  if (c < 0x20 || c == 0x7F) return false;
  switch (mask_[pos]) {
    case U'9':
      return is_digit(c);
    case U'#':
      return is_digit(c) || c == U' ' || c == U'+' || c == U'-';
    case U'A':
      return is_letter(c);
    case U'N':
      return is_letter(c) || is_digit(c);
    default:
      return true;  // X and !
  }
}

std::u32string input_mask::blank_text() const {
  std::u32string out(mask_.size(), U' ');
  for (std::size_t i = 0; i < mask_.size(); ++i)
    if (is_literal(i)) out[i] = mask_[i];
  return out;
}

std::u32string input_mask::fit(std::u32string_view value) const {
  std::u32string out = blank_text();
  // A value with the literals in place is copied position by position; otherwise its characters
  // fill the input positions in turn. Under "9999.99.99", "20240501" has a digit where the first
  // point belongs, so it is spread out to "2024.05.01". Characters are not tested with accepts(),
  // and surplus ones are dropped.
  bool shows_literals = true;
  for (std::size_t i = 0; i < mask_.size() && i < value.size(); ++i)
    if (is_literal(i) && value[i] != mask_[i]) shows_literals = false;
  if (shows_literals) {
    for (std::size_t i = 0; i < mask_.size() && i < value.size(); ++i)
      if (!is_literal(i)) out[i] = mask_[i] == U'!' ? to_upper(value[i]) : value[i];
    return out;
  }
  std::size_t pos = next_input(0);
  for (char32_t c : value) {
    if (pos >= mask_.size()) break;
    out[pos] = mask_[pos] == U'!' ? to_upper(c) : c;
    pos = next_input(pos + 1);
  }
  return out;
}

std::u32string input_mask::value_of(std::u32string_view text) const {
  // Up to the last input position that holds something: trailing blanks
  // and the literals after them are not part of the value.
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((i >= mask_.size() || !is_literal(i)) && text[i] != U' ') end = i + 1;
  return std::u32string(text.substr(0, end));
}

// Blank input positions pass, so a half-filled text still matches.
bool input_mask::matches(std::u32string_view text) const {
  if (text.size() != mask_.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_literal(i)) {
      if (text[i] != mask_[i]) return false;
    } else if (text[i] != U' ' && !accepts(i, text[i])) {
      return false;
    }
  }
  return true;
}

std::size_t input_mask::next_input(std::size_t pos) const {
  while (pos < mask_.size() && is_literal(pos)) ++pos;
  // Equals the mask's length when no input position is left.
  return pos;
}

std::optional<input_mask::edit> input_mask::type(const edit& e, char32_t c) const {
  const std::size_t pos = next_input(e.cursor);
  if (pos >= mask_.size() || !accepts(pos, c)) return std::nullopt;
  edit out = e;
  out.text[pos] = mask_[pos] == U'!' ? to_upper(c) : c;
  // Steps over literals: a digit typed at 3 in "9999.99.99" leaves the cursor at 5.
  out.cursor = next_input(pos + 1);
  return out;
}

input_mask::edit input_mask::backspace(const edit& e) const {
  // Literals to the left are skipped: from 5 in "9999.99.99" the point at 4 is passed, 3 is
  // blanked and the cursor lands there. Nothing after it shifts.
  std::size_t pos = e.cursor;
  while (pos > 0 && is_literal(pos - 1)) --pos;
  if (pos == 0) return e;
  edit out = e;
  out.text[pos - 1] = U' ';
  out.cursor = pos - 1;
  return out;
}

input_mask::edit input_mask::del(const edit& e) const {
  const std::size_t pos = next_input(e.cursor);
  edit out = e;
  if (pos < mask_.size()) out.text[pos] = U' ';
  out.cursor = e.cursor;
  return out;
}

input_mask::edit input_mask::erase(const edit& e, std::size_t from, std::size_t to) const {
  edit out = e;
  for (std::size_t i = from; i < to && i < out.text.size(); ++i)
    if (!is_literal(i)) out.text[i] = U' ';
  out.cursor = from;
  return out;
}

}  // namespace balnex::shell
