// tags_match_table: whether every tag of a tagged table holds exactly the
// entries that its key gives the table's records, deleted ones included.
//
// The reference check for tests and crash tests (after a write, a rollback,
// a replayed journal) and for a maintenance check: it rebuilds every key
// from the records and compares them with the stored entries one by one,
// and walks the index's pages for their structure. It reads everything, so
// it costs a full scan per tag; the program never calls it on its own path.
#pragma once

#include <string>

#include "store/index/tagged_table.h"

namespace balnex::store {

struct tag_consistency {
  bool ok = true;
  std::string problem;  // the first difference found, for a message
};

tag_consistency check_tags_against_table(tagged_table& t);

inline bool tags_match_table(tagged_table& t) { return check_tags_against_table(t).ok; }

}  // namespace balnex::store
