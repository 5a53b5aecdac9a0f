// index_cursor: a position in one tag of an index file, moved in the tag's
// order.
//
// The table layer's cursors hold one per active order and read the record
// number of the current entry. Moves: first, last, next, prev, seek ("at or
// after" a key in the tag's order), find (an entry whose key equals) and
// go_to (one exact entry, to put the cursor on a given record). A
// descending tag is the ascending tree walked backwards: first() is the
// largest key, seek(k) the first entry in that order whose key is <= k
// (give it a key_bound::upper search key to seek a beginning).
//
// The cursor keeps a copy of its entry, so the index may change under it:
// the next move finds the entry again by value (or the place where it
// was, when it was erased) and goes on from there. Moving past either end
// leaves the cursor off the entries; next() from before the first entry
// goes to the first, prev() from after the last to the last. No move
// allocates. A rebuild of the index renumbers tags: make cursors anew.
#pragma once

#include <cstdint>
#include <span>

#include "store/index/index_file.h"
#include "store/index/key_bytes.h"

namespace balnex::store {

class index_cursor {
 public:
  index_cursor(index_file& index, std::size_t tag);

  // Each returns whether the cursor is on an entry afterwards.
  bool first();
  bool last();
  bool next();
  bool prev();
  bool seek(std::span<const std::byte> key);
  bool find(std::span<const std::byte> key);
  bool go_to(std::span<const std::byte> key, std::uint32_t recno);

  bool on_entry() const { return state_ == state::on_entry; }
  bool before_first() const { return state_ == state::before_first; }
  bool after_last() const { return state_ == state::after_last; }
  // REQUIRES: on_entry().
  std::span<const std::byte> key() const { return key_.span(); }
  std::uint32_t recno() const { return recno_; }

  bool descending() const { return descending_; }

 private:
  enum class state { before_first, on_entry, after_last };

  // Moves along the stored (ascending) order.
  tree_position forward(btree& t);
  tree_position backward(btree& t);
  bool settle(btree& t, tree_position at, state off_state);

  index_file& index_;
  std::size_t tag_;
  bool descending_;
  state state_ = state::before_first;
  tree_position at_;
  key_bytes key_;
  std::uint32_t recno_ = 0;
  std::uint64_t seen_changes_ = 0;
};

}  // namespace balnex::store
