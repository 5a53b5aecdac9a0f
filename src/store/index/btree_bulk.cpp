/*
 * Turns a sorted batch into a finished tree without searching or splitting. Leaves are packed from
 * left to right, and each pass over the resulting list of pages produces the interior level above,
 * until one page remains as the root. What passes between levels is a page number with the index
 * of its subtree's first entry, so separators are read from the batch and not from written pages.
 */
#include "store/index/btree_bulk.h"

#include <array>
#include <vector>

namespace balnex::store {

using namespace index_format;

namespace {

// Pages are filled to this many bytes of cells and slots.
constexpr std::size_t fill_target = (page_size - p_slots) * 9 / 10;

struct child {
  std::size_t first;  // the subtree's first entry, an index into the batch
  page_no page;
};

std::size_t used(const page_reader& r) { return page_size - p_slots - r.free_bytes(); }

std::vector<child> build_leaves(btree_space& space, const entry_batch& entries) {
  std::vector<child> leaves;
  page_buffer bytes;
  page_writer::init(bytes, kind_leaf);
  page_no current = space.allocate();
  leaves.push_back({0, current});
  page_writer w(bytes, current);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entry_ref e = entries[i];
    // A page that is still empty takes its entry whatever the target says, so no leaf stays empty.
    if (w.count() > 0 && used(w) + page_writer::cell_bytes(e.key.size(), true) > fill_target) {
      page_no next = space.allocate();
      w.set_link1(next);
      space.write(current, bytes);
      page_writer::init(bytes, kind_leaf);
      // The writer is made anew because it caches the cell count; init() resets the bytes but not
      // that cache.
      w = page_writer(bytes, next);
      w.set_link0(current);
      current = next;
      leaves.push_back({i, current});
    }
    w.insert(w.count(), e);
  }
  space.write(current, bytes);
  return leaves;
}

std::vector<child> build_level(btree_space& space, const entry_batch& entries,
                               const std::vector<child>& below) {
  std::vector<child> level;
  page_buffer bytes;
  for (std::size_t i = 0; i < below.size();) {
    page_no page = space.allocate();
    page_writer::init(bytes, kind_interior);
    page_writer w(bytes, page);
    // The first child becomes link0 and has no cell here; its first entry is passed up in `level`
    // to separate this page from its left neighbour.
    w.set_link0(below[i].page);
    level.push_back({below[i].first, page});
    ++i;
    while (i < below.size()) {
      entry_ref e = entries[below[i].first];
      std::size_t cell = page_writer::cell_bytes(e.key.size(), false);
      bool last_one = i + 1 == below.size();  // a lone last child joins this page when it fits
      // Without this exception a last child just over the target would get an interior page of its
      // own, with a link0 and no cells.
      if (used(w) + cell > fill_target && !(last_one && cell <= w.free_bytes())) break;
      w.insert(w.count(), e, below[i].page);
      ++i;
    }
    space.write(page, bytes);
  }
  return level;
}

}  // namespace

tree_root build_tree(btree_space& space, const entry_batch& entries) {
  // The shared create() supplies the single empty leaf that stands for a tree without entries.
  if (entries.empty()) return btree::create(space);
  tree_root root;
  std::vector<child> level = build_leaves(space, entries);
  root.height = 1;
  while (level.size() > 1) {
    level = build_level(space, entries, level);
    // Height starts at 1 for the leaves and grows with each level built, so three levels of pages
    // give height 3.
    if (++root.height > max_height) throw_damaged_page(level.front().page, "tree too deep");
  }
  root.root = level.front().page;
  root.count = entries.size();
  return root;
}

}  // namespace balnex::store
