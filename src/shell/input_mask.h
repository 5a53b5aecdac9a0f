// input_mask: the positional masks of the entry boxes ("9999.99.99",
// "999999999", "!!!!", "XXX-999").
//
// A mask has one position per character. Input positions take: 9 a digit,
// # a digit, blank or sign, X any character, ! any character made capital,
// A a letter, N a letter or digit; every other mask character is a literal
// that stands in the text and is stepped over. The text of a masked box
// always has the mask's length; blanks mark empty input positions.
// Typing overwrites and refuses a character that does not fit or that
// finds no free position left: a full box stays where it is (no skipping
// to the next box). Numeric masks with grouping ("9,999,999.99") belong to
// number_format, not here. Qt-free; the line box drives it key by key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace balnex::shell {

class input_mask {
 public:
  struct edit {
    std::u32string text;
    std::size_t cursor = 0;
    friend bool operator==(const edit&, const edit&) = default;
  };

  input_mask() = default;  // no mask: free text
  explicit input_mask(std::string_view mask_utf8);

  bool empty() const { return mask_.empty(); }
  std::size_t length() const { return mask_.size(); }
  bool is_literal(std::size_t pos) const;
  bool accepts(std::size_t pos, char32_t c) const;

  // The text with nothing typed: literals in place, blanks elsewhere.
  std::u32string blank_text() const;
  // A stored value put into the mask: a value that already shows the
  // literals is taken as it is (padded or cut to the mask's length);
  // otherwise its characters fill the input positions in order.
  std::u32string fit(std::u32string_view value) const;
  // The value a box stores: the text up to the last input position that
  // holds something ("" when none does).
  std::u32string value_of(std::u32string_view text) const;
  // True when the text could have been typed into the mask.
  bool matches(std::u32string_view text) const;

  // Key operations. type() gives nullopt when the character is refused.
  std::optional<edit> type(const edit& e, char32_t c) const;
  edit backspace(const edit& e) const;
  edit del(const edit& e) const;
  // Blanks the input positions in [from, to) and puts the cursor at from.
  edit erase(const edit& e, std::size_t from, std::size_t to) const;
  // The first input position at or after pos (length() when none).
  std::size_t next_input(std::size_t pos) const;

 private:
  std::u32string mask_;
};

}  // namespace balnex::shell
