// prepared_index: the index of a prepared table (one written beside the
// table in use, to take its place), made with the tags of the table it
// replaces and synced with it, so that the pair is complete on disk before
// any note says it takes over.
#pragma once

#include <filesystem>
#include <vector>

#include "store/index/tagged_table.h"

namespace balnex::masterdata {

// The tags of an open table, in its index's order.
std::vector<store::tag_def> tags_of(const store::tagged_table& table);

// Builds the index of the table at `prepared` anew (any index file beside
// it is replaced) with `tags`, in one pass per tag, and syncs the table
// and the index. A table without tags gets no index file.
void build_prepared_index(store::vfs& fs, const std::filesystem::path& prepared,
                          const std::vector<store::tag_def>& tags);

}  // namespace balnex::masterdata
