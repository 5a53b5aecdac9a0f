// catalogue_columns: the columns of the lookups' list of services or fund
// catalogue entries: code, name and the five-letter legal-title string
// (jogki) of the entry's flags. Qt-free.
#pragma once

#include <vector>

#include "shell/cursor_rows.h"

namespace balnex::masterdata {

inline constexpr int code_column = 0;
inline constexpr int name_column = 1;

std::vector<shell::grid_column> catalogue_columns();

}  // namespace balnex::masterdata
