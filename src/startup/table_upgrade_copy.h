// upgrade_in_copy: a table upgrade that either happens whole or not at all.
//
// Adding a column and then filling it are two writes; a power loss between
// them would leave the column there but empty, and the next start, finding
// the column, would never fill it. So such an upgrade works on a copy of
// the table file (deleted records included) and puts the finished copy in
// place of the table in one rename. The table must not be open elsewhere.
#pragma once

#include <filesystem>
#include <functional>

#include "store/table/table.h"

namespace balnex {

void upgrade_in_copy(store::vfs& fs, const std::filesystem::path& table_file,
                     const store::table_options& options,
                     const std::function<void(store::table&)>& work);

}  // namespace balnex
