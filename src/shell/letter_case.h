// Capital letters for the boxes that force capitals and for hot letters.
//
// Covers ASCII and the Latin-1 and Latin Extended-A letters, which hold
// every Hungarian letter (á é í ó ö ő ú ü ű); anything else is returned
// unchanged. Qt-free, so the mask and menu rules can use it.
#pragma once

#include <string>
#include <string_view>

namespace balnex::shell {

char32_t to_upper(char32_t c);
std::u32string to_upper(std::u32string_view text);

// UTF-8 <-> code points, for rules that work character by character.
std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

}  // namespace balnex::shell
