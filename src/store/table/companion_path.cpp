/*
 * Finds the files that share a table's stem by probing likely spellings first and reading the
 * folder only when that is not enough. The spellings come from path work alone, without touching
 * the disk. The single-file lookup takes the front of the collected list, so the order in which
 * candidates are added decides which of several files wins.
 */
#include "store/table/companion_path.h"

#include <algorithm>
#include <string>

#include "store/file/file_name_case.h"

namespace balnex::store {

std::vector<std::filesystem::path> companion_candidates(const std::filesystem::path& table_path,
                                                        std::string_view ext) {
  const std::string table_ext = table_path.extension().string();  // ".dbf", ".DBF", "" ...
  std::string same(ext);
  bool any_upper = false;
  // Capitals are carried over position by position after the dot: ".Dbf" with ".cdx" gives ".Cdx".
  // A shorter table extension leaves the remaining letters small.
  for (std::size_t i = 1; i < table_ext.size() && i < same.size(); ++i) {
    if (table_ext[i] >= 'A' && table_ext[i] <= 'Z' && same[i] >= 'a' && same[i] <= 'z') {
      same[i] = static_cast<char>(same[i] - 'a' + 'A');
      any_upper = true;
    }
  }
  std::string lower(ext);
  std::string upper(ext);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::vector<std::filesystem::path> out;
  auto add = [&](const std::string& e) {
    std::filesystem::path p = table_path;
    p.replace_extension(e);
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  add(same);
  // For ".DBF" and ".fpt" the list is ".FPT", ".fpt"; the capital form comes up again last and
  // `add` drops it.
  add(any_upper ? lower : upper);
  add(any_upper ? upper : lower);
  return out;
}

std::vector<std::filesystem::path> find_companions(vfs& fs, const std::filesystem::path& table_path,
                                                   std::string_view ext, bool all) {
  std::vector<std::filesystem::path> out;
  for (const auto& p : companion_candidates(table_path, ext))
    if (fs.exists(p)) out.push_back(p);
  if (!out.empty() && !all) return out;
  const std::filesystem::path folder = table_path.parent_path();
  const std::string wanted = fold_name(table_path.stem().string() + std::string(ext));
  // A bare table name has an empty parent, so "." is listed, yet the results stay bare names.
  for (const folder_entry& e : fs.list_folder(folder.empty() ? "." : folder)) {
    if (e.folder || fold_name(e.name) != wanted) continue;
    const std::filesystem::path p = folder / e.name;
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  return out;
}

std::optional<std::filesystem::path> find_companion(vfs& fs,
                                                    const std::filesystem::path& table_path,
                                                    std::string_view ext) {
  auto found = find_companions(fs, table_path, ext);
  if (found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace balnex::store
