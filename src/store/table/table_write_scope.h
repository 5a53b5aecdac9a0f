// table::write_scope, shared by the files of the table class: brackets one
// public write operation (see table.h on auto_flush).
#pragma once

#include "store/table/table.h"

namespace balnex::store {

// Ends a public write operation. With auto_flush on, an operation that does
// not reach done() is undone: the pager forgets its changes and the state
// is read back, so the file and the object stay as before the call.
class table::write_scope {
 public:
  explicit write_scope(table& t) : t_(t) { t_.begin_write(); }
  write_scope(const write_scope&) = delete;
  write_scope& operator=(const write_scope&) = delete;
  void done() {
    t_.end_write();
    done_ = true;
  }
  ~write_scope() {
    if (done_ || !t_.auto_flush_) return;
    t_.pager_->discard();
    try {
      t_.load_state();
    } catch (...) {
      // An exception is already on its way out; the table refuses further
      // writes rather than work from a state it could not read back.
      t_.failed_ = true;
    }
    if (t_.keep_lock_) return;
    try {
      t_.release_append_lock();
    } catch (...) {
      // Closing the file releases it in any case.
    }
  }

 private:
  table& t_;
  bool done_ = false;
};

}  // namespace balnex::store
