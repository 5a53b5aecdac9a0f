// The drive map file `drives.map` in the program folder: it gives drive
// letters to folders of this machine, so that the program's letter-based
// paths (c:\ejelent, the exchange drive, the floppy A:) land where the
// installation wants them. system_drives reads it once when it is made.
//
// Format (UTF-8 text, one letter a line; docs/drives-map.md has examples):
//
//   LETTER: = FOLDER [KIND]     the letter is that folder, of that kind
//   LETTER: = KIND              a drive of that kind without a folder (a
//                               floppy drive with no disk: never ready);
//                               "LETTER: = none" takes the letter away
//
//   LETTER   A to Z in either case; the colon may be left out.
//   FOLDER   absolute, or relative to the program folder. Put it in double
//            quotes when it holds blanks followed by a kind word, or when it
//            is itself a kind word.
//   KIND     none, removable, fixed, network, cd, ram (any case) or the
//            digits 1 to 6; fixed when left out.
//
// Blank lines and lines whose first non-blank character is # or ; are
// comments. A later line for the same letter replaces an earlier one.
// A line that cannot be read is skipped and listed in `problems` with its
// number and the reason, and the rest of the file still applies: a typo
// must not take every drive away, but start-up can still tell about it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_kind.h"

namespace balnex::platform {

struct drive_map_entry {
  drive_kind kind = drive_kind::fixed;
  std::filesystem::path folder;  // empty: the letter has no folder
};

struct drive_map_problem {
  int line = 0;  // from 1
  std::string text;
  std::string reason;
};

struct drive_map {
  std::map<char, drive_map_entry> letters;  // keys 'A'..'Z'
  std::vector<drive_map_problem> problems;
};

inline constexpr std::string_view drive_map_file_name = "drives.map";

// Relative folders are taken relative to `base_folder`.
drive_map parse_drive_map(std::string_view text, const std::filesystem::path& base_folder);

// Reads drives.map of the program folder (its name found without regard to
// case). A missing file is an empty map; a file that exists but cannot be
// read throws std::runtime_error.
drive_map read_drive_map(const std::filesystem::path& program_folder);

}  // namespace balnex::platform
