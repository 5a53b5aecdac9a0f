// index_path_for: where the index file of a table lies.
//
// Beside the table, with the same stem and the extension ".cdx" written in
// the letter case of the table's extension ("FORG.DBF" gives "FORG.CDX",
// "forg.dbf" gives "forg.cdx"). When that file does not exist but one in
// the other letter case does (tables copied by tools that change case),
// that one is the index. Called by tagged_table and the table creation.
#pragma once

#include <filesystem>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::store {

// The existing index file, or where a new one goes.
std::filesystem::path index_path_for(vfs& fs, const std::filesystem::path& table_path);

// Every spelling index_path_for looks for, the preferred one first.
std::vector<std::filesystem::path> index_path_candidates(const std::filesystem::path& table_path);

}  // namespace balnex::store
