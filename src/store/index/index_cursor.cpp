/*
 * Moves a cursor through one tag by turning each request into a step or search in the stored
 * ascending order, with the directions swapped for a descending tag. Every move ends in settle(),
 * which records the position, a copy of the entry and the index's change count. The next step
 * compares that count to decide whether the saved position still holds or the entry must be looked
 * up by value.
 */
#include "store/index/index_cursor.h"

namespace balnex::store {

namespace {
// The highest record number, which lets a search pass all entries that share a key.
constexpr std::uint32_t max_recno = 0xFFFFFFFF;
}

index_cursor::index_cursor(index_file& index, std::size_t tag)
    : index_(index), tag_(tag), descending_(index.tag(tag).descending) {}

// The key is copied because forward() and backward() search for it after a change. When the
// position is invalid, the old key_ and recno_ stay behind, so state_ must be asked before they
// are read.
bool index_cursor::settle(btree& t, tree_position at, state off_state) {
  at_ = at;
  seen_changes_ = index_.change_count();
  if (!at.valid()) {
    state_ = off_state;
    return false;
  }
  entry_ref e = t.entry(at);
  key_.clear();
  key_.append(e.key);
  recno_ = e.recno;
  state_ = state::on_entry;
  return true;
}

// From the current entry to the next one in stored order. After a change
// of the index the entry is found again by value; when it is gone, the
// entry after the place where it was is the next one.
tree_position index_cursor::forward(btree& t) {
  // at_ names a page and a slot, which an insert or erase may shift, so it is used directly while
  // the change count is the same.
  if (seen_changes_ == index_.change_count()) return t.next(at_);
  tree_position at = t.lower_bound(key_.span(), recno_);
  if (!at.valid()) return at;
  entry_ref e = t.entry(at);
  bool same = compare_entries(e.key, e.recno, key_.span(), recno_) == 0;
  return same ? t.next(at) : at;
}

// Unlike forward(), this needs no test for whether the entry survived: lower_bound gives the entry
// or the one after its old place, and the step back is right for both. With 10, 20, 30 and 20
// erased, the search gives 30 and prev gives 10.
tree_position index_cursor::backward(btree& t) {
  if (seen_changes_ == index_.change_count()) return t.prev(at_);
  tree_position at = t.lower_bound(key_.span(), recno_);
  return at.valid() ? t.prev(at) : t.last();
}

bool index_cursor::first() {
  btree t = index_.tree(tag_);
  return settle(t, descending_ ? t.last() : t.first(), state::after_last);
}

bool index_cursor::last() {
  btree t = index_.tree(tag_);
  return settle(t, descending_ ? t.first() : t.last(), state::before_first);
}

bool index_cursor::next() {
  if (state_ == state::before_first) return first();
  if (state_ == state::after_last) return false;
  btree t = index_.tree(tag_);
  return settle(t, descending_ ? backward(t) : forward(t), state::after_last);
}

bool index_cursor::prev() {
  if (state_ == state::after_last) return last();
  if (state_ == state::before_first) return false;
  btree t = index_.tree(tag_);
  return settle(t, descending_ ? forward(t) : backward(t), state::before_first);
}

bool index_cursor::seek(std::span<const std::byte> key) {
  btree t = index_.tree(tag_);
  // Record number 0 sorts before the others, so among entries with equal keys the search lands on
  // the first.
  if (!descending_) return settle(t, t.lower_bound(key, 0), state::after_last);
  // The last stored entry whose key is <= key.
  tree_position above = t.lower_bound(key, max_recno, true);
  // With stored keys 10, 20, 30, a search for 25 finds 30 above and steps back to 20. A search for
  // 5 finds 10, which has nothing before it, so the cursor ends after the last entry. When nothing
  // lies above, the largest entry is the answer.
  return settle(t, above.valid() ? t.prev(above) : t.last(), state::after_last);
}

bool index_cursor::find(std::span<const std::byte> key) {
  if (!seek(key)) return false;
  // seek() may stop on a neighbouring key, so equality is tested here, against the cut key because
  // key_ holds a stored one.
  if (compare_keys(key_.span(), cut_key(key)) == 0) return true;
  state_ = state::after_last;
  return false;
}

// Looks for one exact entry, so the tag's direction plays no part and the stored order serves for
// both.
bool index_cursor::go_to(std::span<const std::byte> key, std::uint32_t recno) {
  btree t = index_.tree(tag_);
  if (settle(t, t.lower_bound(key, recno), state::after_last) &&
      compare_entries(key_.span(), recno_, cut_key(key), recno) == 0)
    return true;
  state_ = state::after_last;
  return false;
}

}  // namespace balnex::store
