#include "platform/name_fold.h"

#include "routines/utf8.h"

namespace balnex::platform {

namespace {

// Small letter for the capitals of ASCII, Latin-1 and Latin Extended-A.
// Latin Extended-A pairs a capital with the next code point, the capital
// being even in some ranges and odd in others.
char32_t fold_char(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  const bool even = c % 2 == 0;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return even ? c + 1 : c;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return even ? c : c + 1;
  if (c == 0x178) return 0xFF;  // Ÿ
  return c;
}

}  // namespace

std::string fold_name(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto ch = utf8_decode_at(utf8, at);
    if (ch.malformed) {
      out += utf8[at];
    } else {
      utf8_append(out, fold_char(ch.code_point));
    }
    at += ch.size;
  }
  return out;
}

bool same_name(std::string_view a, std::string_view b) { return fold_name(a) == fold_name(b); }

}  // namespace balnex::platform
