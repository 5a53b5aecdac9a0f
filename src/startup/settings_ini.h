// The settings file balnex.ini of the program folder as start-up uses it:
// the switches tbcd, csoportos and tbcre, and the EIFE line that start-up
// writes once when the file has none.
#pragma once

#include <filesystem>

#include "routines/environment.h"

namespace balnex {

inline constexpr const char* settings_file_name = "balnex.ini";

// The settings file of the program folder, whatever the spelling of its name.
std::filesystem::path settings_file(const std::filesystem::path& program_folder);

// tbcd, csoportos, tbcre: true when the key's value is "I".
void read_switches(environment& env, const std::filesystem::path& ini);

// eife: true when EIFE is "I". When its value is empty the line "EIFE=N"
// and CR LF are written, and eife stays false. The line replaces the
// file's last byte when that byte is an end-of-file mark (26) or the LF of
// a closing CR LF; after any other last byte it goes after a CR LF, so the
// value on the last line is never changed. A missing file is made with the
// line alone.
void read_or_write_eife(environment& env, const std::filesystem::path& ini);

}  // namespace balnex
