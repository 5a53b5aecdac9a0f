// Walking UTF-8 text one character at a time.
//
// The text routines count positions and lengths in characters, not bytes;
// they all go through this one decoder so that they agree with each other
// and with utf8_length (codepage.h). A byte that does not begin a
// well-formed sequence (stray continuation byte, overlong form, surrogate,
// truncated sequence) counts as one character, read as Latin-1, so every
// byte string has a definite length and nothing is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace balnex {

struct utf8_char {
  char32_t code_point = 0;
  std::size_t size = 0;  // bytes taken; 1 for a malformed byte
  bool malformed = false;  // a byte read as Latin-1, not a real character
};

// The character starting at byte `pos`. REQUIRES: pos < text.size().
utf8_char utf8_decode_at(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of the code point.
void utf8_append(std::string& out, char32_t code_point);

// Byte offset of the character with index `chars` (0-based); text.size()
// when the text has fewer characters.
std::size_t utf8_offset(std::string_view text, std::size_t chars);

// `count` characters from the character index `first` (0-based); shorter or
// empty when the text ends first.
std::string_view utf8_substr(std::string_view text, std::size_t first,
                             std::size_t count = std::string_view::npos);

}  // namespace balnex
