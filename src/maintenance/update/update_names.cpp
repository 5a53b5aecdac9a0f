/*
 * Keeps the server's list of updates in two .dbf tables and picks the update from them. Both entry
 * points replace the files through make_anew, so no row of an earlier check survives, and the
 * choice is read back from the sorted table rather than from the list in memory.
 */
#include "maintenance/update/update_names.h"

#include "maintenance/update/update_rules.h"
#include "platform/case_insensitive_paths.h"
#include "store/file/vfs.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::maintenance::update {

namespace fs = std::filesystem;

namespace {

constexpr const char* listed = "exenevek";
constexpr const char* sorted = "sexenevek";

fs::path file_of(const fs::path& folder, const char* name) {
  return platform::resolve_case(folder / (std::string(name) + ".dbf"));
}

store::table make_anew(const fs::path& folder, const char* name) {
  const fs::path path = file_of(folder, name);
  // A missing file is no error here, remove just returns false; a file that cannot be removed
  // throws.
  fs::remove(path);
  return store::table::create(store::posix_vfs(), path, store::table_definition(name).fields);
}

void write_names(store::table& table, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    store::record_buffer row = table.new_record();
    row.set_text("nev", name);
    table.append(row);
  }
}

}  // namespace

void erase_update_names(const fs::path& folder) {
  make_anew(folder, listed);
  make_anew(folder, sorted);
}

std::optional<std::string> record_update_names(const fs::path& folder,
                                               const std::vector<std::string>& names) {
  store::table exenevek = make_anew(folder, listed);
  write_names(exenevek, names);
  store::table sexenevek = make_anew(folder, sorted);
  write_names(sexenevek, greatest_first(names));
  // Rows count from 1, so an empty list must leave before record(1) is asked for.
  if (sexenevek.record_count_with_deleted() == 0) return std::nullopt;
  return trimmed(sexenevek.record(1).text("nev"));
}

}  // namespace balnex::maintenance::update
