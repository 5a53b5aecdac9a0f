/*
 * Carries out the last stage of a closing in a fixed order: switch the tables, clean the client's
 * table, empty the settlement folder. Each stage is reported through an optional callback. A
 * failure in the first two stops the sequence with an exception, while files that cannot be
 * deleted are only collected and returned.
 */
#include "maintenance/year_end/closing_finish.h"

#include <system_error>

#include "maintenance/year_end/client_table.h"
#include "platform/file_error_text.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

// Every file of the folder (not its subfolders) removed; what refused.
std::vector<std::string> empty_folder(const fs::path& folder) {
  std::vector<std::string> left;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    // A folder that does not exist counts as already empty; any other error in opening it is
    // reported as one line for the folder.
    if (ec != std::errc::no_such_file_or_directory)
      left.push_back(folder.string() + ": " + platform::file_error_text(ec));
    return left;
  }
  // The paths are gathered first, so nothing is deleted while the directory is still being walked.
  std::vector<fs::path> files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code kind_ec;
    if (!it->is_directory(kind_ec)) files.push_back(it->path());
  }
  for (const fs::path& f : files) {
    std::error_code rm;
    // remove() also returns false, without an error, when the file is already gone; only a real
    // error is listed.
    if (!fs::remove(f, rm) && rm) left.push_back(f.string() + ": " + platform::file_error_text(rm));
  }
  return left;
}

}  // namespace

std::vector<std::string> finish_switched_closing(store::lock_vfs& files, const closing_note& note,
                                                 const closing_reached& reached) {
  auto tell = [&](closing_point p) {
    // Calling an empty std::function would throw, and the callback is empty by default.
    if (reached) reached(p);
  };
  masterdata::switch_units(files.base(), note.units, [&] { tell(closing_point::renamed); });
  // The table named in the note may have disappeared since the note was written; then there is
  // nothing to clean and the closing goes on.
  if (note.client_table && fs::exists(*note.client_table))
    clean_client_table(files, *note.client_table, note.year);
  tell(closing_point::client_cleaned);
  std::vector<std::string> left;
  if (note.settlement_folder) left = empty_folder(*note.settlement_folder);
  tell(closing_point::folder_emptied);
  return left;
}

}  // namespace balnex::maintenance
