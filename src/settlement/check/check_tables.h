// check_tables: the read-back tables xtbforg and xtbforg6 of a code
// folder, made anew each time the data check loads a data file, the one
// of the file's layout holding its rows (the marker row of a damaged file
// included), so the loaded rows can be looked at with any table tool.
// They are free tables by full path, never part of the container. Qt-free.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "settlement/check/check_layouts.h"
#include "store/file/vfs.h"

namespace balnex::settlement::check {

// Replaces both tables in `folder` and appends `rows` to the one of
// `layout`. Throws store_error (or a std::system_error) when the folder
// refuses them.
void store_check_rows(store::vfs& fs, const std::filesystem::path& folder, const data_layout& layout,
                      std::span<const std::string> rows);

}  // namespace balnex::settlement::check
