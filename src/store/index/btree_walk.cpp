// btree: finding entries and moving between them.
#include "store/index/btree.h"

#include "store/index/key_bytes.h"

namespace balnex::store {

using namespace index_format;

// Descends from the root through the first child of each interior page, which link0 holds there. A
// tree of height 1 has its root as its leaf, so the loop does not run. An empty leaf gives an
// invalid position.
tree_position btree::first() {
  page_no page = root_.root;
  for (std::size_t level = 1; level < root_.height; ++level) {
    page_reader r(space_.view(page), page, kind_interior);
    page = r.link0();
  }
  page_reader r(space_.view(page), page, kind_leaf);
  if (r.count() == 0) return {};
  return {page, 0};
}

tree_position btree::last() {
  page_no page = root_.root;
  for (std::size_t level = 1; level < root_.height; ++level) {
    page_reader r(space_.view(page), page, kind_interior);
    // An interior page with n entries has n + 1 subtrees, numbered 0 to n, so count() itself names
    // the rightmost one.
    page = r.subtree(r.count());
  }
  page_reader r(space_.view(page), page, kind_leaf);
  if (r.count() == 0) return {};
  return {page, r.count() - 1};
}

// Finds the first entry not below (key, recno). The key is cut first because stored keys are cut
// too, and an uncut one would not compare equal to its own entry. The after flag goes to the
// search within the leaf, not to the descent.
tree_position btree::lower_bound(std::span<const std::byte> key, std::uint32_t recno, bool after) {
  key = cut_key(key);
  path steps;
  page_no leaf = descend(key, recno, steps);
  page_reader r(space_.view(leaf), leaf, kind_leaf);
  std::size_t pos = r.lower_bound(key, recno, after);
  if (pos < r.count()) return {leaf, pos};
  if (r.count() == 0) return {};
  // The place lies behind the leaf's last entry, so the answer is the first entry of the following
  // leaf. With 5 entries and pos 5, next() starts from slot 4 and crosses over, or returns an
  // invalid position at the end of the chain.
  return next({leaf, r.count() - 1});
}

// Crossing to a neighbouring leaf checks that the order goes on; a damaged
// link that loops back is found there instead of making a walk endless.
tree_position btree::next(tree_position at) {
  // The last entry is copied out so that the order check below does not depend on the old leaf's
  // bytes once the neighbour has been viewed.
  key_bytes last_key;
  std::uint32_t last_recno;
  page_no following;
  {
    page_reader r(space_.view(at.leaf), at.leaf, kind_leaf);
    if (at.slot + 1 < r.count()) return {at.leaf, at.slot + 1};
    if (r.count() == 0 || at.slot >= r.count())
      throw_damaged_page(at.leaf, "position outside the page");
    following = r.link1();
    if (following == 0) return {};
    entry_ref e = r.entry(r.count() - 1);
    last_key = key_bytes(e.key);
    last_recno = e.recno;
  }
  page_reader n(space_.view(following), following, kind_leaf);
  if (n.count() == 0) throw_damaged_page(following, "empty leaf in the chain");
  entry_ref e = n.entry(0);
  // Equality is refused as well, since entries must rise strictly. A leaf linked to itself fails
  // here, because its first entry is not above its last.
  if (compare_entries(e.key, e.recno, last_key.span(), last_recno) <= 0)
    throw_damaged_page(following, "leaf chain out of order");
  return {following, 0};
}

tree_position btree::prev(tree_position at) {
  // A step inside the leaf reads no page and does not compare the slot with the count; entry()
  // makes that check when the position is used.
  if (at.slot > 0) return {at.leaf, at.slot - 1};
  key_bytes first_key;
  std::uint32_t first_recno;
  page_no preceding;
  {
    page_reader r(space_.view(at.leaf), at.leaf, kind_leaf);
    if (r.count() == 0) throw_damaged_page(at.leaf, "position outside the page");
    preceding = r.link0();
    if (preceding == 0) return {};
    entry_ref e = r.entry(0);
    first_key = key_bytes(e.key);
    first_recno = e.recno;
  }
  page_reader p(space_.view(preceding), preceding, kind_leaf);
  if (p.count() == 0) throw_damaged_page(preceding, "empty leaf in the chain");
  entry_ref e = p.entry(p.count() - 1);
  // The mirror of the check in next(): the last entry on the left must be strictly below the first
  // entry of the leaf being left.
  if (compare_entries(e.key, e.recno, first_key.span(), first_recno) >= 0)
    throw_damaged_page(preceding, "leaf chain out of order");
  return {preceding, p.count() - 1};
}

// The result refers to the key through a span, so a caller that keeps an entry across other calls
// copies it, as next() and prev() do.
entry_ref btree::entry(tree_position at) {
  page_reader r(space_.view(at.leaf), at.leaf, kind_leaf);
  if (at.slot >= r.count()) throw_damaged_page(at.leaf, "position outside the page");
  return r.entry(at.slot);
}

}  // namespace balnex::store
