/*
 * Picks the code folders in two passes: a listing by name pattern, then a test of each entry's
 * name and of its being a folder.
 */
#include "startup/code_folders.h"

#include <system_error>

#include "platform/case_insensitive_paths.h"
#include "platform/name_fold.h"

namespace balnex {

std::vector<std::filesystem::path> code_folder_candidates(
    const std::filesystem::path& program_folder) {
  // "d*." : names beginning with d and without an extension.
  return platform::list_matching(program_folder, "d*.", platform::entry_filter::any);
}

bool is_code_folder_name(std::string_view name) {
  if (platform::same_name(name, "data")) return false;
  // Only the first two characters count: "D12" and "d1x" pass, "D" and "Dx" do not.
  return name.size() >= 2 && (name[0] == 'D' || name[0] == 'd') && name[1] >= '0' && name[1] <= '9';
}

std::vector<code_folder> code_folders_among(const std::vector<std::filesystem::path>& candidates) {
  std::vector<code_folder> out;
  for (const auto& path : candidates) {
    const std::string name = path.filename().string();
    // With ec given, an entry that cannot be examined is left out instead of throwing.
    std::error_code ec;
    if (!is_code_folder_name(name) || !std::filesystem::is_directory(path, ec)) continue;
    out.push_back({path, name, name.substr(1)});
  }
  return out;
}

}  // namespace balnex
