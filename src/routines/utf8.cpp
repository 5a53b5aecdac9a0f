/*
 * Converts between UTF-8 bytes and code points and turns character counts into byte offsets.
 * utf8_decode_at is the base: utf8_offset adds up the sizes it reports, and utf8_substr calls
 * utf8_offset for both ends of the cut. Since a decoded size is at least 1, these walks always
 * end.
 */
#include "routines/utf8.h"

namespace balnex {

utf8_char utf8_decode_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1};
  const utf8_char single{lead, 1, true};

  std::size_t size = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return single;
  }
  if (pos + size > text.size()) return single;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return single;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The bytes E0 80 80 have the right shape but give 0, below the three-byte minimum 0x800, so the
  // lead byte is returned alone.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return single;
  return {cp, size};
}

void utf8_append(std::string& out, char32_t cp) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    // U+0151 becomes C5 91: 0x151 >> 6 is 5, and the low six bits are 0x11.
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

std::size_t utf8_offset(std::string_view text, std::size_t chars) {
  std::size_t pos = 0;
  for (; chars > 0 && pos < text.size(); --chars) pos += utf8_decode_at(text, pos).size;
  return pos;
}

std::string_view utf8_substr(std::string_view text, std::size_t first, std::size_t count) {
  const std::size_t begin = utf8_offset(text, first);
  // The offset never exceeds text.size(), so substr cannot throw here.
  const std::string_view rest = text.substr(begin);
  return rest.substr(0, count == std::string_view::npos ? rest.size() : utf8_offset(rest, count));
}

}  // namespace balnex
