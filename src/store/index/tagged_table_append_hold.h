// tagged_table::append_hold, shared by the files of the tagged_table
// class: the table's append lock (table.h) held across a write of the
// table and its index.
#pragma once

#include "store/index/tagged_table.h"

namespace balnex::store {

// Holds the table's append lock for one write of the table or its index:
// claimed at the start (the index read anew when another writer was found,
// unless `follow` is off because the index is yet to be opened), given back
// at the end when nothing is pending; a batch (auto_flush off) keeps it
// until flush().
class tagged_table::append_hold {
 public:
  explicit append_hold(tagged_table& t, bool follow = true) : t_(t) {
    ++t_.writing_;
    try {
      const std::uint32_t before = t_.table_.record_count_with_deleted();
      if (t_.table_.claim_append_lock() && follow) t_.follow_other_writer(before);
    } catch (...) {
      --t_.writing_;
      t_.end_writing();
      throw;
    }
  }
  append_hold(const append_hold&) = delete;
  append_hold& operator=(const append_hold&) = delete;
  ~append_hold() {
    --t_.writing_;
    t_.end_writing();
  }

 private:
  tagged_table& t_;
};

}  // namespace balnex::store
