// write_listener: what a tagged_table tells about each of its write
// operations (append, replace, delete, recall, zap, append_from) as it
// starts, ends well, or fails, and which records it changes in place.
//
// The container's transaction engine listens to each of its open tables
// (transaction_table_member.h), so that a write made outside a transaction
// is committed before its call returns, one that fails half-way leaves
// nothing behind, and a commit can re-apply the transaction's changes on
// the tables as another process has left them (journal.h). A table without
// a listener writes through on its own (auto_flush).
#pragma once

#include <cstdint>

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
  // Record `recno` is about to change in place (a replace, delete, recall
  // or rewrite), after before_write; it still holds its old bytes.
  virtual void before_record_change(std::uint32_t recno) = 0;
  // Every record is about to go (zap), after before_write.
  virtual void before_zap() = 0;

 protected:
  ~write_listener() = default;
};

}  // namespace balnex::store
