#include "shell/letter_case.h"

#include "routines/utf8.h"

namespace balnex::shell {

char32_t to_upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ without ÷
  if (c == 0xFF) return 0x178;                               // ÿ
  // Latin Extended-A: pairs capital/small. From 0x100 to 0x137 and from
  // 0x14A to 0x177 the capital is even; from 0x139 to 0x148 and from 0x179
  // to 0x17E it is odd.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 1) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  return c;
}

std::u32string to_upper(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = to_upper(c);
  return out;
}

std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const utf8_char ch = utf8_decode_at(utf8, pos);
    out.push_back(ch.code_point);
    pos += ch.size;
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) utf8_append(out, c);
  return out;
}

}  // namespace balnex::shell
