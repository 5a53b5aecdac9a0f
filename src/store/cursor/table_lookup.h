// table_lookup: where a table is found by the name a form gives.
//
// A name without a folder ("forg", "CEG.DBF") is looked for in the current
// container first, then in the program folder, then in the program
// folder's subfolders FORMS, LIB, DATA, REPORTS, PROGS and MENU, in this
// order. The settlement work tables (tbhiba, tbfej, tbforg, ...) are never
// found that way: they are opened by their full path only, so that a stale
// copy elsewhere is never taken for the current one. File and folder names
// are matched without regard to letter case; a name without an extension
// means the .dbf file. The work-area layer (kinyit) calls these.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "store/file/vfs.h"

namespace balnex::store {

class container;

// The subfolders of the program folder searched for a bare name, in order.
std::span<const std::string_view> program_subfolders();

// The path as it exists, each component that does not exist as written
// matched without regard to letter case in its folder (an exact match
// wins); nullopt when some component matches nothing.
std::optional<std::filesystem::path> find_path_nocase(vfs& fs, const std::filesystem::path& path);

// The table name with ".dbf" added when it has no extension.
std::filesystem::path with_table_extension(const std::filesystem::path& name);

// True when the text names a table without a folder.
bool is_bare_name(std::string_view name);

struct table_location {
  std::filesystem::path path;
  bool in_container = false;
};

struct bare_lookup {
  std::optional<table_location> found;
  bool work_table = false;  // refused: a settlement work table is opened by full path only
};

// `current` may be null (no current container).
bare_lookup find_bare_table(vfs& fs, std::string_view name, container* current,
                            const std::filesystem::path& program_folder);

}  // namespace balnex::store
