/*
 * Takes exclusive shares on table files and turns a refusal into a program_error.
 */
#include "startup/exclusive_use.h"

#include "routines/program_error.h"
#include "startup/error_info.h"
#include "startup/folder_tables.h"

namespace balnex {

std::unique_ptr<store::table_share> use_exclusively(store::lock_vfs& files,
                                                    const std::filesystem::path& table_file) {
  auto share = files.share(table_file, store::share_mode::exclusive);
  if (!share)
    throw program_error(error_number::file_in_use,
                        "A fájl használatban van: " + table_file.string(),
                        "USE " + table_file.stem().string() + " EXCLUSIVE");
  // The caller owns the share and must keep it for as long as the exclusive use is needed.
  return share;
}

exclusive_tables::exclusive_tables(store::lock_vfs& files, const std::filesystem::path& folder,
                                   std::initializer_list<std::string_view> names) {
  // Shares are taken in the order of names. If one is missing or refused, the exception destroys
  // shares_ and with it the shares already obtained, so no partly held set remains.
  for (std::string_view name : names)
    shares_.push_back(use_exclusively(files, require_table_file(folder, name)));
}

}  // namespace balnex
