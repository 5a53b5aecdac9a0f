// index_file::check(): a full walk of every tree and the free list.
#include <cstring>
#include <optional>
#include <vector>

#include "store/index/index_file.h"

namespace balnex::store {

using namespace index_format;

namespace {

// An entry of an interior page that limits the subtrees on either side of it.
struct bound {
  key_bytes key;
  std::uint32_t recno;
};

// Checks a whole index with one set of page marks shared by all trees and the free list, so a page
// claimed from two places is noticed. Call tree() for every tag first and free_list() last. The
// first fault throws and ends the check.
class checker {
 public:
  checker(btree_space& space, std::uint32_t page_count) : space_(space), used_(page_count, false) {
    // Page 0 holds the file header and belongs to no tree, so it counts as used from the start.
    if (page_count > 0) used_[0] = true;
  }

  // Works in two passes: walk() checks the pages from the root down and gathers the leaves in key
  // order, then the loop compares each leaf's sideways links with that order. For leaves 4, 9, 7,
  // page 9 must link back to 4 and on to 7, and the outer links of 4 and 7 must be 0.
  void tree(const tag_entry& tag) {
    leaves_.clear();
    entries_ = 0;
    height_ = tag.tree.height;
    walk(tag.tree.root, 1, std::nullopt, std::nullopt);
    for (std::size_t i = 0; i < leaves_.size(); ++i) {
      std::vector<std::byte> bytes = copy(leaves_[i]);
      page_reader r(bytes, leaves_[i], kind_leaf);
      page_no before = i == 0 ? 0 : leaves_[i - 1];
      page_no after = i + 1 == leaves_.size() ? 0 : leaves_[i + 1];
      if (r.link0() != before || r.link1() != after)
        fail(leaves_[i], "leaf links do not follow the tree");
    }
    if (entries_ != tag.tree.count) fail(tag.tree.root, "entry count of tag " + tag.def.name + " is wrong");
  }

  // Needs the marks left by tree() for every tag, because any page still unmarked at the end is
  // reported as lost.
  void free_list(const space_counters& space) {
    page_no page = space.free_head;
    std::uint32_t n = 0;
    while (page != 0) {
      // Marking comes before the view because it also checks the page's range. It ends a list that
      // loops as well, since the second visit to a page fails.
      mark(page);
      auto bytes = space_.view(page);
      if (std::to_integer<std::uint8_t>(bytes[p_kind]) != kind_free) fail(page, "free list holds a page in use");
      page = get32(bytes, p_link0);
      ++n;
    }
    if (n != space.free_count) fail(space.free_head, "free page count is wrong");
    for (std::size_t p = 0; p < used_.size(); ++p)
      if (!used_[p]) fail(static_cast<page_no>(p), "page neither in a tree nor free");
  }

 private:
  [[noreturn]] void fail(page_no page, const std::string& what) {
    throw store_error("index file damaged: page " + std::to_string(page) + ": " + what);
  }

  void mark(page_no page) {
    if (page == 0 || page >= used_.size()) fail(page, "link outside the file");
    if (used_[page]) fail(page, "page used twice");
    used_[page] = true;
  }

  std::vector<std::byte> copy(page_no page) {
    auto bytes = space_.view(page);
    return {bytes.begin(), bytes.end()};
  }

  // Checks a page and then its subtrees, depth first from left to right. The low bound is
  // inclusive and the high bound exclusive: between separators 10 and 20, an entry equal to 10 is
  // allowed and one equal to 20 is not.
  void walk(page_no page, std::size_t level, const std::optional<bound>& low,
            const std::optional<bound>& high) {
    mark(page);
    // The copy lives as long as this call, so the reader stays usable while the recursion views
    // other pages.
    std::vector<std::byte> bytes = copy(page);
    // The level decides which kind is expected, so all leaves must lie at the same depth and the
    // recursion goes no deeper than the recorded height.
    page_reader r(bytes, page, level == height_ ? kind_leaf : kind_interior);
    for (std::size_t i = 0; i < r.count(); ++i) {
      entry_ref e = r.entry(i);
      if (i > 0) {
        entry_ref p = r.entry(i - 1);
        if (compare_entries(p.key, p.recno, e.key, e.recno) >= 0) fail(page, "entries out of order");
      }
      if (low && compare_entries(e.key, e.recno, low->key.span(), low->recno) < 0)
        fail(page, "entry below its subtree's bound");
      if (high && compare_entries(e.key, e.recno, high->key.span(), high->recno) >= 0)
        fail(page, "entry above its subtree's bound");
    }
    if (r.leaf()) {
      // An empty leaf is allowed where it is also the root, which is how a tag without entries
      // looks.
      if (r.count() == 0 && height_ > 1) fail(page, "empty leaf");
      leaves_.push_back(page);
      entries_ += r.count();
      return;
    }
    for (std::size_t i = 0; i <= r.count(); ++i) {
      // The outermost subtrees inherit the page's own bounds, since no separator limits them on
      // that side.
      std::optional<bound> lo = low, hi = high;
      if (i > 0) lo = bound{key_bytes(r.entry(i - 1).key), r.entry(i - 1).recno};
      if (i < r.count()) hi = bound{key_bytes(r.entry(i).key), r.entry(i).recno};
      walk(r.subtree(i), level + 1, lo, hi);
    }
  }

  btree_space& space_;
  std::vector<bool> used_;
  std::vector<page_no> leaves_;
  std::uint64_t entries_ = 0;
  std::size_t height_ = 1;
};

}  // namespace

// Turns a store_error raised by the checker or by page reading into a result with its message. The
// count is widened to 64 bits before the multiplication so the product cannot wrap at 32 bits.
index_check_result index_file::check() {
  index_check_result result;
  try {
    if (std::uint64_t{header_.space.page_count} * page_size != pager_->size())
      throw store_error("index file damaged: the file size does not match the page count");
    checker c(space_, header_.space.page_count);
    for (const tag_entry& t : header_.tags) c.tree(t);
    c.free_list(header_.space);
  } catch (const store_error& e) {
    result.ok = false;
    result.problem = e.what();
  }
  return result;
}

}  // namespace balnex::store
