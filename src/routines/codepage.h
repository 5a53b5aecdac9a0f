// Conversion between the single-byte code pages of the tables (1250, and
// 852 for older tables) and UTF-8, the program's text in memory.
//
// Table text is kept as code-page bytes on disk; the store converts at its
// edge, so every other layer sees UTF-8. This is the only place that knows
// the code-page tables.
#pragma once

#include <string>
#include <string_view>

namespace balnex {

enum class code_page { cp1250, cp852 };

// Every byte maps to a character; bytes the code page leaves undefined map
// to the Unicode code point of the same value, so no byte is lost.
std::string to_utf8(std::string_view bytes, code_page page);

// Characters the code page cannot hold become `replacement`. Malformed
// UTF-8 is read byte by byte as if it were Latin-1.
std::string from_utf8(std::string_view utf8, code_page page, char replacement = '?');

// Whether every byte is below 0x80: such a text reads the same in UTF-8 and
// in both code pages. One OR over the bytes, without a branch per byte, as
// it runs for every text field read or written.
inline bool is_ascii(std::string_view text) {
  unsigned char high = 0;
  for (const char c : text) high |= static_cast<unsigned char>(c);
  return high < 0x80;
}

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8_length(std::string_view utf8);

}  // namespace balnex
