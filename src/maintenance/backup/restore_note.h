// restore_note: where a restore prepares its files in the program folder
// and the note that says they take over (vissza.jel), so that a restore
// killed at any moment leaves the program folder as it was or completes at
// the next start.
//
// The restore copies the backup into the staging folder "vissza.tmp" of
// the program folder first (the same disk, so the files can be renamed
// into place) and syncs it; only then the note is written, naming the
// company folders to make and every prepared file with the file it
// replaces; then the files are renamed into place and the staging folder
// and the note go. Without a note, a staging folder is a restore broken
// off before anything changed.
//
// A swap_note (masterdata/swap/swap_note.h) of kind "balnex-vissza 1",
// paths relative to the program folder:
//   folder <company folder>           (one line each)
//   file <live file> <prepared file>  (one line each)
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "masterdata/swap/file_switch.h"
#include "store/file/vfs.h"

namespace balnex::maintenance {

inline constexpr const char* restore_staging_name = "vissza.tmp";

struct restore_note {
  std::vector<std::filesystem::path> folders;  // company folders to make
  std::vector<masterdata::switch_unit> units;  // one file each, no aside
};

std::filesystem::path restore_note_path(const std::filesystem::path& program_folder);
std::filesystem::path restore_staging(const std::filesystem::path& program_folder);

void write_restore_note(store::vfs& fs, const std::filesystem::path& program_folder,
                        const restore_note& n);
// nullopt when there is none; store_error for a note that cannot be read.
std::optional<restore_note> read_restore_note(store::vfs& fs,
                                              const std::filesystem::path& program_folder);
void remove_restore_note(store::vfs& fs, const std::filesystem::path& program_folder);

}  // namespace balnex::maintenance
