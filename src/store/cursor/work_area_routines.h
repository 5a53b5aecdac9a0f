// The program's table routines for forms: opening and closing a form's
// tables (kinyit, becsuk), the diagnosis-code look-up (BNOPAROS), a field's
// position (FIELDPOS) and the filling of the drive work table (PERIFERIA's
// store half).
//
// Forms collect the results of their kinyit calls in one text and give it
// to becsuk when they close, so that they close exactly the tables they
// opened: a table that was open already gives "" and is left alone.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "routines/date.h"
#include "store/cursor/work_area.h"

namespace balnex::store {

// Opens a table for a form under `alias` (empty: the file name without
// folder and extension), in the order of `tag` (empty: none), shared or
// exclusive; the selected area stays selected. Returns the alias followed
// by ",", or "" when a table is open under that alias already (nothing is
// done then). A table that cannot be opened (missing, exclusive use
// refused) is an unexpected failure: store_error.
std::string kinyit(work_areas& areas, std::string_view path, std::string_view alias = {},
                   std::string_view tag = {}, bool exclusive = false);

// Closes each open table of the ","-separated list, in order, and stops at
// the first empty field. Returns true.
bool becsuk(work_areas& areas, std::string_view aliases);

// False for an empty code; otherwise whether `code` is in the diagnosis
// list bnotorzs, sought exactly in its current order (the tag bno when it
// has none). The list is opened for the look-up when it is not open, and
// closed again. The date is not used. The selected area is the same after.
bool BNOPAROS(work_areas& areas, std::string_view code, Date date);

// The position (from 1) of the field in the selected area's table, the
// name compared without regard to letter case; 0 when there is no such
// field or no selected area.
int FIELDPOS(work_areas& areas, std::string_view field_name);

// One row of the drive work table meghajto: the drive ("E:") and its
// caption.
using drive_caption = std::pair<std::string, std::string>;

// Empties the open work table meghajto and appends one record per row, in
// order (megh, nev). The drive routines of the platform layer give the rows.
// Throws store_error when meghajto is not open.
void fill_meghajto(work_areas& areas, std::span<const drive_caption> rows);

}  // namespace balnex::store
