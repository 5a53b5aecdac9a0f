// cegek: the list of the settlement codes found at start-up, in the
// program folder, made anew at every start (step 14) and given one row per
// code folder (step 16.2). The code selection lists it.
#pragma once

#include <filesystem>

#include "store/table/table.h"

namespace balnex {

// Removes cegek (and any index file of it) and creates it empty.
store::table recreate_cegek(store::vfs& fs, const std::filesystem::path& program_folder,
                            const store::table_options& options);

// One row from a code folder's ceg: the name unscrambled, the town, the
// code as stored (scrambled). An empty ceg gives an empty row.
void add_cegek_row(store::table& cegek, store::table& ceg);

}  // namespace balnex
