/*
 * Maps a table name to its file in a folder without regard to letter case, and opens, removes or
 * scans such tables. The lookups differ in how they treat a missing file: existing_table_file
 * gives nullopt, table_file gives a path anyway, and require_table_file throws. open_folder_table
 * builds on the last of these.
 */
#include "startup/folder_tables.h"

#include <string>

#include "platform/case_insensitive_paths.h"
#include "routines/program_error.h"
#include "startup/error_info.h"

namespace balnex {
namespace {

std::filesystem::path file_name(std::string_view name, std::string_view extension) {
  return std::string(name) + std::string(extension);
}

}  // namespace

std::optional<std::filesystem::path> existing_table_file(const std::filesystem::path& folder,
                                                         std::string_view name) {
  return platform::find_existing(folder / file_name(name, ".dbf"));
}

std::filesystem::path table_file(const std::filesystem::path& folder, std::string_view name) {
  return platform::resolve_case(folder / file_name(name, ".dbf"));
}

std::filesystem::path require_table_file(const std::filesystem::path& folder,
                                         std::string_view name) {
  auto path = existing_table_file(folder, name);
  if (!path)
    throw program_error(error_number::file_missing,
                        "A fájl nem található: " + (folder / file_name(name, ".dbf")).string(),
                        "USE " + std::string(name));
  return *path;
}

store::table open_folder_table(store::vfs& fs, const std::filesystem::path& folder,
                               std::string_view name, store::table_options options) {
  return store::table::open(fs, require_table_file(folder, name), std::move(options));
}

void remove_table_files(store::vfs& fs, const std::filesystem::path& folder,
                        std::string_view name) {
  for (std::string_view extension : {".dbf", ".cdx"}) {
    // Two spellings of one name can lie side by side on this system.
    while (auto path = platform::find_existing(folder / file_name(name, extension)))
      fs.remove(*path);
  }
}

std::optional<std::uint32_t> first_active_record(store::table& t) {
  // Record numbers start at 1 and deleted records keep theirs, so the bound must include them:
  // with record 1 of 3 deleted, the answer is 2.
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
    if (!t.is_deleted(r)) return r;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> last_active_record(store::table& t) {
  // r is unsigned, so the loop stops at 0 by the test r >= 1; an empty table starts at 0 and is
  // never read.
  for (std::uint32_t r = t.record_count_with_deleted(); r >= 1; --r) {
    if (!t.is_deleted(r)) return r;
  }
  return std::nullopt;
}

}  // namespace balnex
