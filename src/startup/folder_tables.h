// Finding and opening the tables of a folder the way start-up needs them:
// names without regard to letter case ("CEG.DBF" is the table ceg), and
// the first and last records that are not marked deleted.
//
// Used by the start-up steps only; forms open their tables through the
// work areas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "store/table/table.h"

namespace balnex {

// The file of table `name` (without extension) in `folder`, spelled as on
// disk when it exists, else folder/name.dbf as written.
std::filesystem::path table_file(const std::filesystem::path& folder, std::string_view name);
std::optional<std::filesystem::path> existing_table_file(const std::filesystem::path& folder,
                                                         std::string_view name);

// The existing file; throws like open_folder_table when there is none.
std::filesystem::path require_table_file(const std::filesystem::path& folder,
                                         std::string_view name);

// Opens the table; throws program_error (error_number::file_missing)
// naming the file when it is missing.
store::table open_folder_table(store::vfs& fs, const std::filesystem::path& folder,
                               std::string_view name, store::table_options options = {});

// Removes the table's file and its index file, whatever their spelling.
void remove_table_files(store::vfs& fs, const std::filesystem::path& folder, std::string_view name);

// Record numbers of the first and last records not marked deleted; nullopt
// for a table without one.
std::optional<std::uint32_t> first_active_record(store::table& t);
std::optional<std::uint32_t> last_active_record(store::table& t);

}  // namespace balnex
