// closing_note: the note the year-end closing keeps in the code folder
// (evzaras.jel) while it works, so that a closing killed at any moment is
// rolled back or completed by the next start.
//
// Written before the first prepared table ("preparing"), turned to
// "switching" once the prepared tables of ceg, forg, forgtet and forgdat
// are complete and synced (from then on the closing counts as done), and
// removed when everything after the switch is done too: the client's
// table cleaned and the settlement file folder emptied. It holds what that
// rest needs, so the recovery at the next start can finish it without the
// window: the year, the client's table and the settlement file folder (as
// full paths: they lie outside the code folder), and the prepared files
// with the files they replace (relative to the code folder).
//
// A swap_note (masterdata/swap/swap_note.h) of kind "balnex-evzaras 1":
//   state preparing|switching
//   year 2024
//   client <path>|-
//   folder <path>|-
//   unit <live> <staged> [<live> <staged>]    (one line per table)
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "masterdata/swap/file_switch.h"
#include "store/file/vfs.h"

namespace balnex::maintenance {

struct closing_note {
  enum class state { preparing, switching };
  state at = state::preparing;
  int year = 0;
  std::optional<std::filesystem::path> client_table;
  std::optional<std::filesystem::path> settlement_folder;
  std::vector<masterdata::switch_unit> units;  // no asides: the prepared files replace the old
};

std::filesystem::path closing_note_path(const std::filesystem::path& folder);

void write_closing_note(store::vfs& fs, const std::filesystem::path& folder, const closing_note& n);
// nullopt when there is none; store_error for a note that cannot be read.
std::optional<closing_note> read_closing_note(store::vfs& fs, const std::filesystem::path& folder);
void remove_closing_note(store::vfs& fs, const std::filesystem::path& folder);

}  // namespace balnex::maintenance
