/*
 * Maps page numbers to byte ranges of the pager and keeps the list of free pages. Page access goes
 * through check() first, so a bad link ends in an exception instead of a read or write elsewhere.
 * The free list is threaded through the freed pages themselves, each holding the number of the
 * next in link0, with the head in the shared counters.
 */
#include "store/index/btree_space.h"

#include <array>
#include <string>

#include "store/index/btree_page.h"

namespace balnex::store {

using namespace index_format;

// Page 0 is the header page and no tree page, which lets 0 serve as "no page" in links.
void btree_space::check(page_no page) const {
  if (page == 0 || page >= counters_.page_count) throw_damaged_page(page, "link outside the file");
}

std::span<const std::byte> btree_space::view(page_no page) {
  check(page);
  auto bytes = pager_.view(std::uint64_t{page} * page_size, page_size);
  if (bytes.empty()) throw_damaged_page(page, "page past the end of the file");
  return bytes;
}

std::span<std::byte> btree_space::edit(page_no page) {
  check(page);
  auto bytes = pager_.view_for_write(std::uint64_t{page} * page_size, page_size);
  if (bytes.empty()) throw_damaged_page(page, "page past the end of the file");
  return bytes;
}

void btree_space::write(page_no page, std::span<const std::byte> bytes) {
  write_at(page, 0, bytes);
}

void btree_space::write_at(page_no page, std::size_t offset, std::span<const std::byte> bytes) {
  check(page);
  pager_.write(std::uint64_t{page} * page_size + offset, bytes);
}

// Takes the most recently freed page if there is one, after checking that it is marked free and
// that its link stays in the file. Otherwise the file grows: with page_count 7 the new page is 7
// and the length becomes 8 pages.
page_no btree_space::allocate() {
  if (counters_.free_head != 0) {
    page_no page = counters_.free_head;
    auto bytes = view(page);
    if (std::to_integer<std::uint8_t>(bytes[p_kind]) != kind_free)
      throw_damaged_page(page, "free list holds a page in use");
    page_no next = get32(bytes, p_link0);
    if (next != 0 && next >= counters_.page_count)
      throw_damaged_page(page, "free list leaves the file");
    counters_.free_head = next;
    // The guard keeps a count that is already 0 from wrapping round.
    if (counters_.free_count > 0) --counters_.free_count;
    return page;
  }
  page_no page = counters_.page_count++;
  pager_.truncate(std::uint64_t{counters_.page_count} * page_size);
  return page;
}

// Overwrites the page's header, so links still needed must be read before this call. Releasing
// page 9 while the head is 5 makes 9 the head, linked to 5.
void btree_space::release(page_no page) {
  std::array<std::byte, p_slots> head{};
  head[p_kind] = std::byte{kind_free};
  put32(head, p_link0, counters_.free_head);
  write_at(page, 0, head);
  counters_.free_head = page;
  ++counters_.free_count;
}

}  // namespace balnex::store
