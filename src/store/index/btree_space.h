// btree_space: the pages of an index file as the trees see them.
//
// Hands out views of pages by number (checked against the file's page
// count, so a damaged link never reads outside the file), allocates pages
// from the free list or at the end of the file, and takes freed pages back
// onto the free list. The counters live in the index file's header, which
// index_file writes after each change. All I/O goes through the pager, so
// everything here is undone by the pager's discard().
#pragma once

#include <cstdint>
#include <span>

#include "store/index/index_format.h"
#include "store/file/pager.h"

namespace balnex::store {

struct space_counters {
  std::uint32_t page_count = 1;  // the header page included
  index_format::page_no free_head = 0;
  std::uint32_t free_count = 0;
};

class btree_space {
 public:
  btree_space(pager& pages, space_counters& counters) : pager_(pages), counters_(counters) {}

  // A page's bytes, valid until the next call on the pager. Throws
  // store_error for page 0 or a page past the end of the file.
  std::span<const std::byte> view(index_format::page_no page);
  // The same, for changing the page in place (marks it changed).
  std::span<std::byte> edit(index_format::page_no page);
  void write(index_format::page_no page, std::span<const std::byte> bytes);
  // Writes part of a page: `bytes` at `offset` within it.
  void write_at(index_format::page_no page, std::size_t offset, std::span<const std::byte> bytes);

  // A page whose contents the caller then writes in full.
  index_format::page_no allocate();
  void release(index_format::page_no page);

  std::uint32_t page_count() const { return counters_.page_count; }
  pager& pages() { return pager_; }

 private:
  void check(index_format::page_no page) const;

  pager& pager_;
  space_counters& counters_;
};

}  // namespace balnex::store
