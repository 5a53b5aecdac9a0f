// btree_bulk: builds a tree bottom-up from entries in entry order.
//
// Used by index_file::rebuild when a tag is created or rebuilt: leaves are
// filled left to right and linked as they are written, then each interior
// level is built over the one below, so a million entries cost one pass
// over their bytes and no searching. Pages are left with a little room so
// that the first inserts after a build do not split every page.
#pragma once

#include "store/index/btree.h"
#include "store/index/index_entries.h"

namespace balnex::store {

// REQUIRES: `entries` sorted (entry_batch::sort()).
tree_root build_tree(btree_space& space, const entry_batch& entries);

}  // namespace balnex::store
