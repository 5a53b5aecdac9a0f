// pruning_marker: the note the deletion of old prescriptions keeps in the
// code folder (forgtorl.jel) while it works, so that a run killed at any
// moment is rolled back or completed by the next start.
//
// The deletion writes the note before it writes any file (state
// "preparing"), turns it to "switching" once the renumbered tables are
// complete and synced (from then on the deletion counts as done), and
// removes it after the last file is in place. Its file names are the exact
// files of that run, so the recovery never has to guess a letter case.
// It is a swap_note (masterdata/swap/swap_note.h): written under a
// temporary name, synced and renamed, so it is always whole or absent.
//
// Its lines:
//   balnex-forgtorl 1
//   state preparing|switching
//   year 2024
//   deleted 1234
//   kept 5678
//   table <name> <table> <index> <backup> <backup index> <fresh> <fresh index>   (three lines)
//   end
// File names are relative to the code folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::masterdata {

// The files of one of the three tables during a deletion.
struct pruned_files {
  std::string name;                            // "forg"
  std::filesystem::path table, index;          // the table in use: forg.dbf, forg.cdx
  std::filesystem::path backup, backup_index;  // where it goes: forgment.dbf, .cdx
  std::filesystem::path fresh, fresh_index;    // its renumbered successor: forgxx.dbf, .cdx
};

enum class pruning_state { preparing, switching };

struct pruning_marker {
  pruning_state state = pruning_state::preparing;
  int first_year = 0;  // the prescriptions of this year and later are kept
  std::uint32_t deleted = 0, kept = 0;
  std::vector<pruned_files> tables;  // forg, forgtet, forgdat, in this order
};

// The note's path in a code folder.
std::filesystem::path marker_path(const std::filesystem::path& folder);

// Replaces the note with `m`, durably (synced, folder synced).
void write_marker(store::vfs& fs, const std::filesystem::path& folder, const pruning_marker& m);

// The folder's note; nullopt when there is none. Throws store_error for a
// note that cannot be read as one (nothing is guessed from it).
std::optional<pruning_marker> read_marker(store::vfs& fs, const std::filesystem::path& folder);

// Removes the note and its temporary file, durably (nothing when neither
// is there).
void remove_marker(store::vfs& fs, const std::filesystem::path& folder);

}  // namespace balnex::masterdata
