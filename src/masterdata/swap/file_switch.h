// file_switch: prepared files put in place of the files in use by renames
// that can be run again from wherever a kill stopped them.
//
// A unit is one thing that takes over whole: a table with its index, or a
// single file. Each of its steps names a file in use (live), where the old
// file goes (aside; empty when the prepared file simply replaces it) and
// the prepared file (staged). For each unit in turn: while the staged file
// of its last step exists, the unit is unfinished. Then, while the live
// file of the last step is still there, the old files are moved aside,
// the last step's last (so a table and the index beside it always belong
// together); then the staged files take the live names, the last step's
// last. Each rename is followed by a sync of the folders it touched. So a
// switch killed anywhere and run again ends in the same state as one run
// once.
//
// Callers hold the files involved for exclusive use and pass the plain vfs
// below their lock_vfs (a refused rename of the lock_vfs removes its
// source, which here would be prepared data).
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::masterdata {

struct switch_step {
  std::filesystem::path live, aside, staged;
};

struct switch_unit {
  std::vector<switch_step> steps;  // the last one tells whether the unit is done
};

// `after_step` is called after every rename (tests break off there).
void switch_units(store::vfs& fs, std::span<const switch_unit> units,
                  const std::function<void()>& after_step = {});

// Removes the staged files and the temporary files of their making
// (staged + ".tmp"); the files in use are not touched.
void drop_staged(store::vfs& fs, std::span<const switch_unit> units);

}  // namespace balnex::masterdata
