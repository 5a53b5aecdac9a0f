// btree: one tag's B+tree of (key, record number) entries on index pages.
//
// The index file keeps one tree per tag and calls these operations on it;
// cursors use the navigation. Entries are unique pairs ordered by key
// (memcmp) and then record number, so the entries of one key lie in record
// order and one exact entry is found, erased or replaced in O(log n) pages.
// Keys longer than max_key_bytes are cut to it, here as in key_builder.
//
// Invariants: every leaf is at the same depth (height - 1 interior levels
// above it); the leaves form a doubly linked list in entry order; an
// interior cell's entry is <= every entry of its subtree and > every entry
// to its left; no leaf but the root is empty. Underfull leaves are merged
// with a neighbour; interior pages are not, which keeps the tree correct
// and only a little less dense after many erases.
//
// A tree_position (leaf page and slot) is valid only until the tree
// changes; the cursor re-finds its entry by value after a change.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "store/index/btree_page.h"
#include "store/index/btree_space.h"

namespace balnex::store {

struct tree_root {
  index_format::page_no root = 0;
  std::uint64_t count = 0;
  std::uint8_t height = 1;
};

struct tree_position {
  index_format::page_no leaf = 0;  // 0: no entry (past the end, or an empty tree)
  std::size_t slot = 0;
  bool valid() const { return leaf != 0; }
};

class btree {
 public:
  btree(btree_space& space, tree_root& root) : space_(space), root_(root) {}

  // A new empty tree: one empty leaf as the root.
  static tree_root create(btree_space& space);

  // False when the exact entry is there already (the tree is unchanged).
  bool insert(std::span<const std::byte> key, std::uint32_t recno);
  // False when the exact entry is not there.
  bool erase(std::span<const std::byte> key, std::uint32_t recno);
  // Gives every page of the tree back to the free list; the tree must not
  // be used afterwards.
  void release_all();

  tree_position first();
  tree_position last();
  // The first entry >= (key, recno); with `after`, the first entry > it.
  tree_position lower_bound(std::span<const std::byte> key, std::uint32_t recno, bool after = false);
  tree_position next(tree_position at);
  tree_position prev(tree_position at);
  // The entry at a valid position, valid until the next page access.
  entry_ref entry(tree_position at);

  const tree_root& root() const { return root_; }

 private:
  struct path_step {
    index_format::page_no page;
    std::size_t slot;
  };
  using path = std::array<path_step, index_format::max_height>;

  index_format::page_no descend(std::span<const std::byte> key, std::uint32_t recno, path& steps);
  void split_leaf(index_format::page_no leaf, std::size_t pos, entry_ref added, path& steps);
  void add_to_parent(path& steps, int level, entry_ref separator, index_format::page_no child);
  void remove_from_parent(path& steps, int level);
  void merge_if_sparse(index_format::page_no leaf, path& steps);
  void collapse_root();

  btree_space& space_;
  tree_root& root_;
};

}  // namespace balnex::store
