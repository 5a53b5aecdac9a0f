/*
 * Makes the name of a backup folder and decides which entries and files count as company data. The
 * name tests look at text alone, while d_entries and holds_required_files read the disk. Backup
 * and restore both filter d_entries through is_company_entry before they treat an entry as a
 * company folder.
 */
#include "maintenance/backup/backup_folders.h"

#include <cstdio>

#include "platform/case_insensitive_paths.h"
#include "platform/name_fold.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

// Zero padding keeps each field at its width, so a time of 7:08:09 ends the name in "_070809" and
// the names sort by time.
std::string backup_folder_name(const platform::clock_reading& at) {
  char text[32];
  std::snprintf(text, sizeof text, "GYF_MENT_%04d%02d%02d_%02d%02d%02d", at.date.year(),
                at.date.month(), at.date.day(), at.time.hour, at.time.minute, at.time.second);
  return text;
}

bool names_backup_folder(std::string_view path) {
  return upper_ascii(path).find("GYF_MENT") != std::string::npos;
}

std::vector<fs::path> d_entries(const fs::path& folder) {
  return platform::list_matching(folder, "D*.", platform::entry_filter::any);
}

bool is_company_entry(const fs::path& entry) {
  const std::string name = entry.filename().string();
  return name.size() >= 2 && (name[0] == 'D' || name[0] == 'd') && name[1] >= '0' && name[1] <= '9';
}

// Cuts the first character unchecked, so the entry must have passed is_company_entry: "D012" gives
// "012".
std::string code_of_entry(const fs::path& entry) { return entry.filename().string().substr(1); }

bool is_company_file(const fs::path& file) {
  const std::string ext = file.extension().string();
  for (std::string_view wanted : company_file_extensions)
    if (platform::same_name(ext, wanted)) return true;
  return false;
}

bool holds_required_files(const fs::path& folder) {
  for (std::string_view name : required_company_files) {
    const auto found = platform::find_existing(folder / name);
    std::error_code ec;
    // An entry that cannot be read counts as missing instead of throwing.
    if (!found || !fs::is_regular_file(*found, ec)) return false;
  }
  return true;
}

}  // namespace balnex::maintenance
