// table_file_copy: a table's files (the .dbf and its index) copied byte
// for byte through the store's vfs, for backups and for putting a backup
// back. Each file is written under a temporary name, synced and renamed,
// so the target is either the old file or the whole copy.
//
// The prescription pruning calls it; the table must not be open for
// writing while it is copied (its files must hold what it holds).
#pragma once

#include <filesystem>

#include "store/file/vfs.h"

namespace balnex::masterdata {

// Copies one file, replacing `to`.
void copy_file_whole(store::vfs& fs, const std::filesystem::path& from,
                     const std::filesystem::path& to);

// Copies the table at `from` and its index file (when it has one) to the
// table `to` and the index beside it; without an index at `from`, an index
// at `to` is removed, so it cannot be taken for the copied table's.
void copy_table_files(store::vfs& fs, const std::filesystem::path& from,
                      const std::filesystem::path& to);

}  // namespace balnex::masterdata
