// Matching file names against the program's wildcard patterns.
//
// '*' stands for any run of characters (also none), '?' for exactly one
// character (a whole UTF-8 character, not a byte). Letters compare without
// regard to case (see name_fold.h). Two habits of the original system are
// kept because the program's patterns rely on them: a pattern ending in
// ".*" also matches the name without any extension ("*.*" matches every
// name, "forg.*" matches "forg"), and a pattern ending in a lone "." matches
// only names without an extension ("*." matches "readme", not "a.txt").
#pragma once

#include <string_view>

namespace balnex::platform {

bool has_wildcards(std::string_view pattern);

bool matches_wildcard(std::string_view name, std::string_view pattern);

}  // namespace balnex::platform
