// btree: creating trees and inserting entries, splitting pages.
#include "store/index/btree.h"

#include <array>
#include <cstring>
#include <vector>

#include "store/index/key_bytes.h"

namespace balnex::store {

using namespace index_format;

// The page is written in full because allocate() may hand back a page from the free list that
// still holds old bytes. The defaults of tree_root, no entries and height 1, already describe a
// tree whose root is a leaf.
tree_root btree::create(btree_space& space) {
  page_buffer page;
  page_writer::init(page, kind_leaf);
  tree_root r;
  r.root = space.allocate();
  space.write(r.root, page);
  return r;
}

// Walks from the root to the leaf where (key, recno) belongs and notes in `steps` the page and
// slot taken at each interior level, root first. With height 3 it fills steps[0] and steps[1];
// with height 1 it returns the root and leaves `steps` unset. An entry equal to a separator goes
// right, because a separator is a lower bound of the subtree to its right.
page_no btree::descend(std::span<const std::byte> key, std::uint32_t recno, path& steps) {
  // Checked before the loop because height bounds the index into `steps`, which has max_height
  // elements.
  if (root_.height == 0 || root_.height > max_height)
    throw_damaged_page(root_.root, "bad tree height");
  page_no page = root_.root;
  for (std::size_t level = 0; level + 1 < root_.height; ++level) {
    page_reader r(space_.view(page), page, kind_interior);
    std::size_t slot = r.subtree_slot(key, recno);
    steps[level] = {page, slot};
    page = r.subtree(slot);
  }
  return page;
}

bool btree::insert(std::span<const std::byte> key, std::uint32_t recno) {
  // Cut before the search, so that the search, the duplicate test and the stored cell all use the
  // same bytes.
  key = cut_key(key);
  path steps;
  page_no leaf = descend(key, recno, steps);
  {
    page_reader r(space_.view(leaf), leaf, kind_leaf);
    std::size_t pos = r.lower_bound(key, recno);
    if (pos < r.count() && same_entry(r.entry(pos), key, recno)) return false;
    // free_bytes() also counts the holes of erased cells, so a page may pass here without a large
    // enough gap; page_writer::insert then compacts it.
    if (r.free_bytes() >= page_writer::cell_bytes(key.size(), true)) {
      page_writer w(space_.edit(leaf), leaf);
      if (!w.insert(pos, {key, recno})) throw_damaged_page(leaf, "free space miscounted");
    } else {
      split_leaf(leaf, pos, {key, recno}, steps);
    }
  }
  ++root_.count;
  return true;
}

void btree::split_leaf(page_no leaf, std::size_t pos, entry_ref added, path& steps) {
  page_buffer old_bytes;
  // The split works from a copy, since the entries read from `old` must outlive the pager calls
  // below, which end the life of a view.
  std::memcpy(old_bytes.data(), space_.view(leaf).data(), page_size);
  page_reader old(old_bytes, leaf, kind_leaf);
  const std::size_t n = old.count() + 1;
  // Presents the old entries with the new one already in place. With three old entries and pos 1,
  // at(0) is old 0, at(1) the new entry, and at(2) and at(3) are old 1 and 2.
  auto at = [&](std::size_t i) {
    return i < pos ? old.entry(i) : i == pos ? added : old.entry(i - 1);
  };

  // Appending at the end of the last leaf (serials, dates of new records)
  // leaves the old page full and starts a new one; otherwise split by bytes.
  std::size_t split = n - 1;
  if (!(pos == n - 1 && old.link1() == 0)) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += page_writer::cell_bytes(at(i).key.size(), true);
    std::size_t left = 0;
    split = 0;
    // Moves entries left until they reach half the bytes, but keeps at least one for the right
    // page. Cells of 40, 10, 10 and 10 bytes total 70, so the left page stops at the first one,
    // with 40 >= 35.
    while (split < n - 1 && left < total / 2)
      left += page_writer::cell_bytes(at(split++).key.size(), true);
    if (split == 0) split = 1;
  }

  page_no right = space_.allocate();
  page_buffer left_bytes, right_bytes;
  page_writer::init(left_bytes, kind_leaf);
  page_writer::init(right_bytes, kind_leaf);
  page_writer l(left_bytes, leaf), r(right_bytes, right);
  for (std::size_t i = 0; i < split; ++i)
    if (!l.insert(l.count(), at(i))) throw_damaged_page(leaf, "split does not fit");
  for (std::size_t i = split; i < n; ++i)
    if (!r.insert(r.count(), at(i))) throw_damaged_page(leaf, "split does not fit");
  // The left half keeps the old page number, so the parent's reference and the left neighbour's
  // link stay correct. The new page goes between it and the old right neighbour, whose back link
  // is patched below.
  l.set_link0(old.link0());
  l.set_link1(right);
  r.set_link0(leaf);
  r.set_link1(old.link1());
  space_.write(leaf, left_bytes);
  space_.write(right, right_bytes);
  if (old.link1() != 0) {
    std::array<std::byte, 4> link;
    put32(link, 0, right);
    space_.write_at(old.link1(), p_link0, link);
  }
  // The leaf's parent is at steps[height - 2]. When the leaf was the root this gives -1, which
  // makes add_to_parent build a new root.
  add_to_parent(steps, static_cast<int>(root_.height) - 2, r.entry(0), right);
}

// Adds `child`, the new right sibling of the page at the step below, to the parent at `level`. If
// the parent is full it splits too, and the loop carries its middle entry and new page one level
// up, until a page has room or the root itself has split.
void btree::add_to_parent(path& steps, int level, entry_ref separator, page_no child) {
  key_bytes sep_key(separator.key);
  std::uint32_t sep_recno = separator.recno;
  for (;;) {
    if (level < 0) {  // the root split: a new root above it
      page_buffer bytes;
      page_writer::init(bytes, kind_interior);
      page_no new_root = space_.allocate();
      page_writer w(bytes, new_root);
      w.set_link0(root_.root);
      w.insert(0, {sep_key.span(), sep_recno}, child);
      space_.write(new_root, bytes);
      root_.root = new_root;
      if (++root_.height > max_height) throw_damaged_page(new_root, "tree too deep");
      return;
    }
    page_no page = steps[static_cast<std::size_t>(level)].page;
    std::size_t slot = steps[static_cast<std::size_t>(level)].slot;
    {
      page_reader r(space_.view(page), page, kind_interior);
      if (r.free_bytes() >= page_writer::cell_bytes(sep_key.size(), false)) {
        page_writer w(space_.edit(page), page);
        // The page that split is subtree `slot`, so its new sibling must become subtree slot + 1,
        // which is the child of cell `slot`.
        w.insert(slot, {sep_key.span(), sep_recno}, child);
        return;
      }
    }
    // Split the interior page; its middle cell moves up.
    page_buffer old_bytes;
    std::memcpy(old_bytes.data(), space_.view(page).data(), page_size);
    page_reader old(old_bytes, page, kind_interior);
    const std::size_t n = old.count() + 1;
    struct cell {
      entry_ref e;
      page_no child;
    };
    auto at = [&](std::size_t i) -> cell {
      if (i < slot) return {old.entry(i), old.child(i)};
      if (i == slot) return {{sep_key.span(), sep_recno}, child};
      return {old.entry(i - 1), old.child(i - 1)};
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += page_writer::cell_bytes(at(i).e.key.size(), false);
    // Stopping at n - 2 leaves at least one cell to the right of the middle one.
    std::size_t mid = 0, left = 0;
    while (mid < n - 2 && left < total / 2)
      left += page_writer::cell_bytes(at(mid++).e.key.size(), false);
    if (mid == 0) mid = 1;

    page_no right = space_.allocate();
    page_buffer left_bytes, right_bytes;
    page_writer::init(left_bytes, kind_interior);
    page_writer::init(right_bytes, kind_interior);
    page_writer l(left_bytes, page), r(right_bytes, right);
    l.set_link0(old.link0());
    for (std::size_t i = 0; i < mid; ++i)
      if (!l.insert(l.count(), at(i).e, at(i).child))
        throw_damaged_page(page, "split does not fit");
    // The middle entry stays in neither half: its child becomes the right page's leftmost subtree
    // and the entry moves up. With five cells and mid 2, cells 0 and 1 stay left and cells 3 and 4
    // go right.
    r.set_link0(at(mid).child);
    for (std::size_t i = mid + 1; i < n; ++i)
      if (!r.insert(r.count(), at(i).e, at(i).child))
        throw_damaged_page(page, "split does not fit");
    key_bytes up_key(at(mid).e.key);
    std::uint32_t up_recno = at(mid).e.recno;
    space_.write(page, left_bytes);
    space_.write(right, right_bytes);
    // Replaced only after both halves are built, because at() reads sep_key, sep_recno and child
    // for the cell being added.
    sep_key = up_key;
    sep_recno = up_recno;
    child = right;
    --level;
  }
}

}  // namespace balnex::store
