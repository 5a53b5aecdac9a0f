// write_listener: what a tagged_table tells about each of its write
// operations (append, replace, delete, recall, zap, append_from) as it
// starts, ends well, or fails.
//
// The container's transaction engine listens to each of its open tables
// (transaction_table_member.h), so that a write made outside a transaction
// is committed before its call returns, and one that fails half-way leaves
// nothing behind. A table without a listener writes through on its own
// (auto_flush).
#pragma once

namespace balnex::store {

class write_listener {
 public:
  // Before the operation changes anything; an exception refuses it.
  virtual void before_write() = 0;
  // After it has changed everything it meant to; an exception fails the
  // call, and the listener has then undone the change.
  virtual void after_write() = 0;
  // The operation threw half-way: its changes must not be kept.
  virtual void write_failed() noexcept = 0;

 protected:
  ~write_listener() = default;
};

}  // namespace balnex::store
