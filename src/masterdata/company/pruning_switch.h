// pruning_switch: the renumbered tables of the deletion of old
// prescriptions put in place of forg, forgtet and forgdat, and the way
// back before that.
//
// Each table is one unit of file_switch (masterdata/swap/file_switch.h):
// its index and then its table file are renamed to the backup names
// (replacing the backups of the previous run), then the fresh index and
// then the fresh table take the table's names. While the fresh table file
// exists, that table's switch is unfinished, and a table file beside it is
// still the old one. So switch_tables can be run again from wherever a
// kill stopped it, and ends in the same state.
//
// Called by the deletion and by its recovery at the next start, on the
// plain vfs below the session's lock_vfs. The callers hold the files
// involved for exclusive use.
#pragma once

#include <filesystem>
#include <functional>
#include <span>

#include "masterdata/company/pruning_marker.h"
#include "store/file/vfs.h"

namespace balnex::masterdata {

// `after_step` is called after every rename (tests break off there).
void switch_tables(store::vfs& fs, const std::filesystem::path& folder,
                   std::span<const pruned_files> tables,
                   const std::function<void()>& after_step = {});

// Removes the fresh tables, their indexes and the temporary files of their
// making; the tables in use are not touched.
void drop_fresh_tables(store::vfs& fs, const std::filesystem::path& folder,
                       std::span<const pruned_files> tables);

}  // namespace balnex::masterdata
