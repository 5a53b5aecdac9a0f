// companion_path: the files that lie beside a table file under its name
// with another extension (the .cdx index, the .dbt or .fpt memo file).
//
// A companion's extension is written in the letter case of the table's
// extension ("FORG.DBF" gives "FORG.FPT", "forg.dbf" gives "forg.fpt"), as
// other dBASE-family tools look for it. An existing companion is also found
// in another letter case, since tools that copy tables may change it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::store {

// The spellings of the companion with extension `ext` (".cdx", small
// letters, with the dot) that are looked for first: the preferred one
// (where a new companion goes), then the extension all small and all
// capital.
std::vector<std::filesystem::path> companion_candidates(const std::filesystem::path& table_path,
                                                        std::string_view ext);

// Every existing file in the table's folder whose name is the table's
// stem + `ext` without regard to letter case, the candidates' spellings
// first. Lists the folder only when no candidate exists or `all` is set.
std::vector<std::filesystem::path> find_companions(vfs& fs, const std::filesystem::path& table_path,
                                                   std::string_view ext, bool all = false);

// The first of find_companions, nullopt when there is none.
std::optional<std::filesystem::path> find_companion(vfs& fs,
                                                    const std::filesystem::path& table_path,
                                                    std::string_view ext);

}  // namespace balnex::store
