// btree: erasing entries, freeing and merging pages.
#include "store/index/btree.h"

#include <array>
#include <cstring>
#include <vector>

#include "store/index/key_bytes.h"

namespace balnex::store {

using namespace index_format;

namespace {

// Bytes of page content (cells and slots) that a page can hold.
constexpr std::size_t capacity = page_size - p_slots;

}  // namespace

// Removes the entry from its leaf, then repairs the tree around it: a leaf that became empty is
// unlinked and freed, and one that became sparse may be merged. False is returned before the page
// is opened for writing.
bool btree::erase(std::span<const std::byte> key, std::uint32_t recno) {
  key = cut_key(key);
  path steps;
  page_no leaf = descend(key, recno, steps);
  bool empty;
  page_no before, after;
  {
    page_reader r(space_.view(leaf), leaf, kind_leaf);
    std::size_t pos = r.lower_bound(key, recno);
    if (pos >= r.count() || !same_entry(r.entry(pos), key, recno)) return false;
    page_writer w(space_.edit(leaf), leaf);
    w.erase(pos);
    empty = w.count() == 0;
    before = w.link0();
    after = w.link1();
  }
  --root_.count;
  // A root leaf has no parent or neighbours and may stay empty.
  if (root_.height == 1) return true;
  if (!empty) {
    merge_if_sparse(leaf, steps);
    return true;
  }
  std::array<std::byte, 4> link;
  // Joins the two neighbours to each other; 0 marks an end of the list, where there is no page to
  // patch.
  if (before != 0) {
    put32(link, 0, after);
    space_.write_at(before, p_link1, link);
  }
  if (after != 0) {
    put32(link, 0, before);
    space_.write_at(after, p_link0, link);
  }
  space_.release(leaf);
  remove_from_parent(steps, static_cast<int>(root_.height) - 2);
  return true;
}

// The child at steps[level] is gone: drop its reference from that page.
void btree::remove_from_parent(path& steps, int level) {
  // Moves up a level only while the page visited has lost its last child. `steps` must still
  // describe the pages as descend() saw them.
  for (; level >= 0; --level) {
    page_no page = steps[static_cast<std::size_t>(level)].page;
    std::size_t slot = steps[static_cast<std::size_t>(level)].slot;
    page_writer w(space_.edit(page), page);
    if (w.kind() != kind_interior) throw_damaged_page(page, "unexpected page kind");
    // Subtree `slot` is the child of cell slot - 1, so erasing that cell drops the reference.
    if (slot > 0) {
      w.erase(slot - 1);
      break;
    }
    // The leftmost subtree has no cell, so the next one takes over link0 and its cell goes:
    // children A, B, C become B, C with one cell left.
    if (w.count() > 0) {
      w.set_link0(w.child(0));
      w.erase(0);
      break;
    }
    // The page had this one child only: it goes as well.
    space_.release(page);
    if (level == 0) {  // that was the root: the tree is empty now
      root_ = create(space_);
      return;
    }
  }
  collapse_root();
}

// Drops root pages that have a link0 but no cells, since they no longer choose between subtrees.
// Each round makes the only child the root and lowers the height by one, down to a single leaf at
// most.
void btree::collapse_root() {
  while (root_.height > 1) {
    page_reader r(space_.view(root_.root), root_.root, kind_interior);
    if (r.count() > 0) return;
    page_no old = root_.root;
    root_.root = r.link0();
    --root_.height;
    space_.release(old);
  }
}

// A leaf under a quarter full is merged with a neighbour under the same
// parent when the two fit in one page.
void btree::merge_if_sparse(page_no leaf, path& steps) {
  // Needs a height of at least 2; erase() returns earlier for a root leaf.
  const path_step& parent = steps[root_.height - 2];
  std::size_t used;
  {
    page_reader r(space_.view(leaf), leaf, kind_leaf);
    used = capacity - r.free_bytes();
  }
  // With a capacity of 4000 bytes, a leaf using 999 goes on to the merge and one using 1000 stays
  // as it is.
  if (used * 4 >= capacity) return;
  page_no parent_page = parent.page;
  std::size_t parent_count;
  page_no left_page, right_page;
  std::size_t right_slot;
  {
    page_reader p(space_.view(parent_page), parent_page, kind_interior);
    parent_count = p.count();
    // An only child has no neighbour under this parent.
    if (parent_count == 0) return;
    // Pairs the leaf with its right neighbour, or with its left one if it is the last child. With
    // three cells there are subtrees 0 to 3: slot 1 pairs 1 with 2, slot 3 pairs 2 with 3.
    right_slot = parent.slot < parent_count ? parent.slot + 1 : parent.slot;
    left_page = p.subtree(right_slot - 1);
    right_page = p.subtree(right_slot);
  }
  page_buffer left_bytes, right_bytes;
  std::memcpy(left_bytes.data(), space_.view(left_page).data(), page_size);
  std::memcpy(right_bytes.data(), space_.view(right_page).data(), page_size);
  page_writer l(left_bytes, left_page);
  page_reader r(right_bytes, right_page, kind_leaf);
  if (!l.leaf() || l.link1() != right_page) throw_damaged_page(left_page, "leaf links broken");
  if ((capacity - l.free_bytes()) + (capacity - r.free_bytes()) > capacity) return;
  l.compact();
  for (std::size_t i = 0; i < r.count(); ++i)
    if (!l.insert(l.count(), r.entry(i))) throw_damaged_page(left_page, "merge does not fit");
  l.set_link1(r.link1());
  space_.write(left_page, left_bytes);
  if (r.link1() != 0) {
    std::array<std::byte, 4> link;
    put32(link, 0, left_page);
    space_.write_at(r.link1(), p_link0, link);
  }
  space_.release(right_page);
  // The right page was freed, which may not be the leaf that descend() reached, so the step is
  // pointed at it before the parent drops its reference.
  steps[root_.height - 2].slot = right_slot;
  remove_from_parent(steps, static_cast<int>(root_.height) - 2);
}

// Walks the tree with an explicit stack of pages and their levels, the root being level 1. A
// page's children are pushed before it is released, because release() overwrites its header.
void btree::release_all() {
  std::vector<std::pair<page_no, std::size_t>> stack{{root_.root, 1}};
  while (!stack.empty()) {
    auto [page, level] = stack.back();
    stack.pop_back();
    if (level > root_.height) throw_damaged_page(page, "tree deeper than its height");
    if (level < root_.height) {
      page_reader r(space_.view(page), page, kind_interior);
      for (std::size_t i = 0; i <= r.count(); ++i) stack.push_back({r.subtree(i), level + 1});
    }
    space_.release(page);
  }
}

}  // namespace balnex::store
