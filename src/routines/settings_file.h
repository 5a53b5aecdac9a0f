// GETINI: reading one key of the settings file balnex.ini.
//
// Start-up reads its switches with it. The file is a few key=value lines in
// code page 1250; only its first 1000 bytes are looked at.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace balnex {

// The value of `key` as UTF-8, or "" when the file cannot be opened or the
// key is not found. The key is found in any letter case wherever "KEY="
// occurs in the first 1000 bytes, not only at a line start; the value runs
// from the "=" to the next carriage return (or the end of the bytes read)
// and keeps its letter case and blanks.
std::string GETINI(const std::filesystem::path& ini_file, std::string_view key);

}  // namespace balnex
