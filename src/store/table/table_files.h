// table_files: the program's tables as files, made empty from their
// definitions in schema.h.
//
// Called by the installation, the start-up's creation of work tables, the
// settlement (which makes its work tables anew) and tests. Each table is
// made with its tags; a table or index already at the path is replaced.
// The container of a code folder is not made here.
#pragma once

#include <filesystem>
#include <vector>

#include "store/table/schema.h"
#include "store/index/tagged_table.h"
#include "store/file/vfs.h"

namespace balnex::store {

// The kinds of folder that hold tables.
enum class folder_kind {
  program,  // the program folder: balnex, cegek, w_fd, muvelet, meghajto
  data,     // the shared catalogues
  code,     // a settlement-code folder: the core tables and the work tables
};

// Where a table of that name lies in a folder: name + ".dbf".
std::filesystem::path table_file(const std::filesystem::path& folder, const table_def& def);

// A new empty table with the definition's fields and tags, opened.
tagged_table create_table(vfs& fs, const std::filesystem::path& path, const table_def& def,
                          table_options options = {});

// Opens a table of the program with the tags of its definition.
tagged_table open_table(vfs& fs, const std::filesystem::path& path, const table_def& def,
                        table_options options = {});

// Makes every table of that kind of folder, empty; returns their paths in
// the order of all_tables().
std::vector<std::filesystem::path> create_folder_tables(vfs& fs,
                                                        const std::filesystem::path& folder,
                                                        folder_kind kind,
                                                        table_options options = {});

}  // namespace balnex::store
