// Folder routines of the program: GetFileDir, DIRMAKE.
//
// Both take paths as the program writes them: backslashes and slashes
// both separate, and names are found without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace balnex::platform {

// The folder part of `path`, up to and including its last separator and
// spelled as written, when that folder exists; otherwise "". A path
// without a separator is tested with its first character as the folder
// (and that character is the answer when such a folder exists).
std::string GetFileDir(std::string_view path);

// 0 when the folder already exists. Otherwise makes it (with any missing
// folders above it) and returns 1 when it now exists, 0 when it still does
// not.
int DIRMAKE(std::string_view path);

}  // namespace balnex::platform
