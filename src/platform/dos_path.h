// Turning a path written the program's way ("c:\ejelent\ejelent.exe",
// "A:\", "E:data\x") into a path of this machine, through the drive map.
//
// Start-up, the settlement hand-over and the exchange screens call this for
// every fixed or typed letter-based path, so tests can point c:\ejelent at
// a temporary folder by giving C: a folder.
//
// Rules: slashes and backslashes both separate; "X:rest" and "X:\rest" are
// both taken from the root of X; a path with a separator at the start and
// no letter is taken from the root of C:; a path with neither letter nor
// leading separator is relative to the current folder. "." is dropped and
// ".." goes up one folder but never above the drive's root (for a relative
// path: above the current folder), so a path can never leave its drive. Every component that exists
// is spelled as on disk (found without regard to case); the rest is kept as written, so the path
// can also name a file that is about to be made.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/drives.h"

namespace balnex::platform {

// nullopt when the letter has no folder, or for a network path
// ("\\server\share"), which no drive letter stands for.
std::optional<std::filesystem::path> resolve_dos_path(drives& map, std::string_view path);

}  // namespace balnex::platform
