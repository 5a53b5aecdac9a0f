// forglist_selection: lista, the prescription items that pass every filter
// of the prescription list.
//
// The prescriptions are read through forg's datum tag (from the from date
// on when there is one, up to the to date), each one's items through
// forgtet's sorszam tag, so a month's list reads that month only; item
// rows come in that order (date, then stored order). Records marked
// deleted take no part. Qt-free.
#pragma once

#include <vector>

#include "reports/prescription_list/forglist_filters.h"
#include "reports/prescription_list/forglist_rows.h"
#include "store/index/tagged_table.h"

namespace balnex::reports {

// Throws std::runtime_error naming the record when a stored date or number
// cannot be read.
std::vector<forglist_row> select_forglist(store::tagged_table& forg, store::tagged_table& forgtet,
                                          const forglist_filters& filters);

}  // namespace balnex::reports
