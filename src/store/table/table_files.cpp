/*
 * Turns table definitions into .dbf files through tagged_table. create_folder_tables filters
 * all_tables() by home folder, gets each path from table_file and hands it to create_table;
 * open_table later needs only the tags, since the fields are not passed to it.
 */
#include "store/table/table_files.h"

namespace balnex::store {

std::filesystem::path table_file(const std::filesystem::path& folder, const table_def& def) {
  return folder / (def.name + ".dbf");
}

tagged_table create_table(vfs& fs, const std::filesystem::path& path, const table_def& def,
                          table_options options) {
  return tagged_table::create(fs, path, def.fields, def.tags, std::move(options));
}

tagged_table open_table(vfs& fs, const std::filesystem::path& path, const table_def& def,
                        table_options options) {
  return tagged_table(fs, path, def.tags, std::move(options));
}

std::vector<std::filesystem::path> create_folder_tables(vfs& fs,
                                                        const std::filesystem::path& folder,
                                                        folder_kind kind, table_options options) {
  std::vector<std::filesystem::path> made;
  for (const table_def& def : all_tables()) {
    const bool wanted = kind == folder_kind::program ? def.home == table_home::program_folder
                        : kind == folder_kind::data  ? def.home == table_home::data_folder
                                                     : def.home == table_home::code_folder ||
                                                          def.home == table_home::code_work;
    if (!wanted) continue;
    const std::filesystem::path path = table_file(folder, def);
    // The options are copied for each table because the loop needs them again. The opened table
    // that comes back is dropped at once. If a creation throws, the tables made before it stay on
    // disk and the list is lost.
    create_table(fs, path, def, options);
    made.push_back(path);
  }
  return made;
}

}  // namespace balnex::store
