/*
 * Folds UTF-8 names code point by code point with fixed ranges of Latin capitals, so the result
 * depends on no locale.
 */
#include "store/file/file_name_case.h"

#include "routines/utf8.h"

namespace balnex::store {

namespace {

char32_t lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1 capitals
  // Latin Extended-A pairs its capitals and small letters side by side.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  // Here the capitals are odd: Ž 0x17D becomes 0x17E, whereas Ő 0x150 above is even and becomes
  // 0x151.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  return c;
}

}  // namespace

std::string fold_name(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const utf8_char ch = utf8_decode_at(utf8, i);
    // Kept as it stands, so malformed names can still be compared.
    if (ch.malformed)
      out.push_back(utf8[i]);
    else
      utf8_append(out, lower(ch.code_point));
    i += ch.size;
  }
  return out;
}

}  // namespace balnex::store
