// Routines that ask about files matching a pattern: filetuti, datok.
//
// Paths are written the program's way (backslashes or slashes); the last
// component may hold the wildcards * and ? (wildcard.h), and every name is
// compared without regard to case. Only files count, not folders.
#pragma once

#include <string_view>

namespace balnex::platform {

// At least one file matches the path.
bool filetuti(std::string_view path);

// Compares the dates of the first file matching path1 and the first file
// matching path2 (first in name order): 0 when no file matches path1; 1
// when no file matches path2; -1 when the first file's day of last change
// (local time) is earlier than the second's; 1 otherwise, also on the same
// day. Only the day counts, not the time.
int datok(std::string_view path1, std::string_view path2);

}  // namespace balnex::platform
