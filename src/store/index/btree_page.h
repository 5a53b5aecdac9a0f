// btree_page: one leaf or interior page of an index tree, read in place.
//
// page_reader looks at a page's bytes (a pager view or a buffer) without
// decoding it: the slot array gives each cell's offset, so a binary search
// touches only the cells it compares. Every offset and length it follows
// is checked against the page first; a page that does not hold together
// throws store_error naming the page, so a damaged file never makes the
// engine read outside a page. page_writer changes a page in a buffer or in
// a pager page opened for writing. The byte layout is in index_format.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "store/index/index_format.h"

namespace balnex::store {

// An entry of a tree: a key and the record it belongs to. Entries are
// ordered by key, then by record number.
struct entry_ref {
  std::span<const std::byte> key;
  std::uint32_t recno = 0;
};

int compare_entries(std::span<const std::byte> key_a, std::uint32_t recno_a,
                    std::span<const std::byte> key_b, std::uint32_t recno_b);

// Whether `a` is the entry (key, recno).
inline bool same_entry(entry_ref a, std::span<const std::byte> key, std::uint32_t recno) {
  return compare_entries(a.key, a.recno, key, recno) == 0;
}

// One page's bytes, held whole while it is built or changed.
using page_buffer = std::array<std::byte, index_format::page_size>;

[[noreturn]] void throw_damaged_page(index_format::page_no page, const char* what);

class page_reader {
 public:
  // Checks the page header; throws store_error when the kind is not one of
  // `kind` (leaf or interior; 0 accepts both) or the header is inconsistent.
  page_reader(std::span<const std::byte> bytes, index_format::page_no page, std::uint8_t kind = 0);

  std::uint8_t kind() const { return std::to_integer<std::uint8_t>(bytes_[index_format::p_kind]); }
  bool leaf() const { return kind() == index_format::kind_leaf; }
  std::size_t count() const { return count_; }
  index_format::page_no link0() const { return index_format::get32(bytes_, index_format::p_link0); }
  index_format::page_no link1() const { return index_format::get32(bytes_, index_format::p_link1); }
  index_format::page_no page() const { return page_; }

  entry_ref entry(std::size_t i) const;
  // The child of interior cell i (entries from cell i on).
  index_format::page_no child(std::size_t i) const;
  // The subtree of slot i of an interior page: 0 is the leftmost child
  // (link0), i > 0 the child of cell i - 1.
  index_format::page_no subtree(std::size_t i) const { return i == 0 ? link0() : child(i - 1); }

  // The first cell whose entry is >= (key, recno), or > it when `after`.
  std::size_t lower_bound(std::span<const std::byte> key, std::uint32_t recno,
                          bool after = false) const;
  // Interior pages: the slot of the subtree that holds (key, recno): the
  // number of cells whose entry is <= it.
  std::size_t subtree_slot(std::span<const std::byte> key, std::uint32_t recno) const {
    return lower_bound(key, recno, true);
  }

  // Bytes free for new cells and their slots, counting the holes of
  // erased cells (which compact() gathers).
  std::size_t free_bytes() const;
  std::size_t contiguous_free() const;
  std::size_t cell_size(std::size_t i) const;

 protected:
  std::size_t cell_offset(std::size_t i) const;

  std::span<const std::byte> bytes_;
  index_format::page_no page_;
  std::size_t count_;
};

class page_writer : public page_reader {
 public:
  page_writer(std::span<std::byte> bytes, index_format::page_no page);

  // Makes the page an empty page of the kind.
  static void init(std::span<std::byte> bytes, std::uint8_t kind);

  void set_link0(index_format::page_no p) { index_format::put32(out_, index_format::p_link0, p); }
  void set_link1(index_format::page_no p) { index_format::put32(out_, index_format::p_link1, p); }
  void set_child(std::size_t i, index_format::page_no p);

  static std::size_t cell_bytes(std::size_t key_size, bool leaf) {
    return 1 + key_size + 4 + (leaf ? 0 : 4) + index_format::slot_size;
  }
  // Inserts a cell at position i; false (page unchanged) when it does not
  // fit even after compaction. `child` is used on interior pages only.
  bool insert(std::size_t i, entry_ref e, index_format::page_no child = 0);
  void erase(std::size_t i);
  // Rewrites the cells without holes.
  void compact();

 private:
  void set_count(std::size_t n);
  std::span<std::byte> out_;
};

}  // namespace balnex::store
