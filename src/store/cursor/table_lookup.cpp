/*
 * Turns a table name or path into a file that exists, comparing letter case loosely only after the
 * exact spelling fails. A bare name goes through find_bare_table, which stops at the first place
 * that has it; a path is rebuilt by find_path_nocase one component at a time. Both rest on the
 * same folder listing helper and hold no state between calls, so each call sees the folders as
 * they are then.
 */
#include "store/cursor/table_lookup.h"

#include <array>
#include <stdexcept>

#include "routines/text_routines.h"
#include "store/container/container.h"
#include "store/table/schema.h"
#include "store/file/file_name_case.h"

namespace balnex::store {

namespace {

// The entry of `folder` called `name`: as written when there is one,
// otherwise one with the same name without regard to letter case.
std::optional<std::string> entry_in(vfs& fs, const std::filesystem::path& folder,
                                    const std::string& name, bool want_folder) {
  const std::string folded = fold_name(name);
  // The first loose match is only kept, since an exact one may still follow in the listing.
  std::optional<std::string> loose;
  for (const folder_entry& e : fs.list_folder(folder)) {
    if (want_folder && !e.folder) continue;
    if (e.name == name) return e.name;
    if (!loose && fold_name(e.name) == folded) loose = e.name;
  }
  return loose;
}

std::optional<std::filesystem::path> file_in(vfs& fs, const std::filesystem::path& folder,
                                             const std::filesystem::path& file) {
  const auto exact = folder / file;
  if (fs.exists(exact)) return exact;
  auto name = entry_in(fs, folder, file.string(), false);
  if (!name) return std::nullopt;
  return folder / *name;
}

}  // namespace

std::span<const std::string_view> program_subfolders() {
  // Static, because the returned span points into this array after the call ends.
  static constexpr std::array<std::string_view, 6> names = {"FORMS",   "LIB",   "DATA",
                                                            "REPORTS", "PROGS", "MENU"};
  return names;
}

std::optional<std::filesystem::path> find_path_nocase(vfs& fs, const std::filesystem::path& path) {
  if (fs.exists(path)) return path;
  std::filesystem::path at = path.root_path();
  const auto rel = path.relative_path();
  auto it = rel.begin();
  while (it != rel.end()) {
    const std::filesystem::path part = *it;
    ++it;
    if (part == "." || part.empty()) continue;
    // Kept as written: it is a step up, not a name to match in a listing.
    if (part == "..") {
      at /= part;
      continue;
    }
    // The iterator is already past this part, so in "data/forg.dbf" only "data" must be a folder.
    const bool last = it == rel.end();
    auto name = entry_in(fs, at.empty() ? std::filesystem::path(".") : at, part.string(), !last);
    if (!name) return std::nullopt;
    at /= *name;
  }
  if (!fs.exists(at)) return std::nullopt;
  return at;
}

std::filesystem::path with_table_extension(const std::filesystem::path& name) {
  // "forg" becomes "forg.dbf", while "forg.bak" stays as it is.
  if (name.has_extension()) return name;
  auto p = name;
  p += ".dbf";
  return p;
}

bool is_bare_name(std::string_view name) {
  const std::string_view t = trim_both(name);
  // The colon also rules out drive forms such as "C:forg".
  return !t.empty() && t.find_first_of("/\\:") == std::string_view::npos;
}

bare_lookup find_bare_table(vfs& fs, std::string_view name, container* current,
                            const std::filesystem::path& program_folder) {
  bare_lookup result;
  const std::filesystem::path file = with_table_extension(std::string(trim_both(name)));
  try {
    // Checked before any search, so a work table is refused even when the current container lists
    // it.
    if (table_definition(file.stem().string()).home == table_home::code_work) {
      result.work_table = true;
      return result;
    }
  } catch (const std::out_of_range&) {
    // Not one of the program's own tables: looked for like any other.
  }
  if (current) {
    if (auto p = current->find_table(file.stem().string())) {
      result.found = table_location{*p, true};
      return result;
    }
  }
  if (auto p = file_in(fs, program_folder, file)) {
    result.found = table_location{*p, false};
    return result;
  }
  for (std::string_view sub : program_subfolders()) {
    auto folder = entry_in(fs, program_folder, std::string(sub), true);
    if (!folder) continue;
    if (auto p = file_in(fs, program_folder / *folder, file)) {
      result.found = table_location{*p, false};
      return result;
    }
  }
  return result;
}

}  // namespace balnex::store
