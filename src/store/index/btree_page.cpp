/*
 * Reads and edits slotted pages: the slot array grows up from the header, cells are added
 * downwards from the page's end, and the gap between them is the contiguous free space.
 * Constructing a reader checks the header, and cell_offset() checks a cell before entry(), child()
 * or cell_size() reads it. Erasing leaves a hole that is merely counted, until an insert that
 * needs the room calls compact(). A writer reads through its base class over the same bytes, so
 * its reads see its own changes.
 */
#include "store/index/btree_page.h"

#include <array>
#include <cstring>
#include <string>

#include "store/file/vfs.h"

namespace balnex::store {

using namespace index_format;

// Record numbers are compared rather than subtracted, as an unsigned difference would wrap: 1
// against 4000000000 must give -1.
int compare_entries(std::span<const std::byte> key_a, std::uint32_t recno_a,
                    std::span<const std::byte> key_b, std::uint32_t recno_b) {
  int c = compare_keys(key_a, key_b);
  if (c != 0) return c;
  return recno_a < recno_b ? -1 : (recno_a > recno_b ? 1 : 0);
}

void throw_damaged_page(page_no page, const char* what) {
  throw store_error("index file damaged: page " + std::to_string(page) + ": " + what);
}

page_reader::page_reader(std::span<const std::byte> bytes, page_no page, std::uint8_t want)
    : bytes_(bytes), page_(page), count_(0) {
  if (bytes.size() != page_size) throw_damaged_page(page, "short page");
  std::uint8_t k = kind();
  if (k != kind_leaf && k != kind_interior) throw_damaged_page(page, "not a tree page");
  if (want != 0 && k != want) throw_damaged_page(page, "unexpected page kind");
  count_ = get16(bytes_, p_count);
  std::size_t start = get16(bytes_, p_cell_start);
  // Guarantees that the slots end at or before the cell area, so the subtraction in
  // contiguous_free() cannot go below zero.
  if (p_slots + count_ * slot_size > start || start > page_size)
    throw_damaged_page(page, "cell area overlaps the slots");
  if (get16(bytes_, p_fragments) > page_size - start) throw_damaged_page(page, "bad free count");
}

std::size_t page_reader::cell_offset(std::size_t i) const {
  std::size_t off = get16(bytes_, p_slots + i * slot_size);
  std::size_t overhead = leaf() ? cell_overhead_leaf : cell_overhead_interior;
  // The fixed part of the cell must lie inside the page before its length byte is read; the length
  // is then checked in turn.
  if (off < get16(bytes_, p_cell_start) || off + overhead > page_size)
    throw_damaged_page(page_, "cell outside the cell area");
  std::size_t len = std::to_integer<std::size_t>(bytes_[off]);
  if (len > max_key_bytes || off + overhead + len > page_size)
    throw_damaged_page(page_, "cell runs past the page");
  return off;
}

entry_ref page_reader::entry(std::size_t i) const {
  std::size_t off = cell_offset(i);
  std::size_t len = std::to_integer<std::size_t>(bytes_[off]);
  return {bytes_.subspan(off + 1, len), get32(bytes_, off + 1 + len)};
}

page_no page_reader::child(std::size_t i) const {
  std::size_t off = cell_offset(i);
  std::size_t len = std::to_integer<std::size_t>(bytes_[off]);
  return get32(bytes_, off + 1 + len + 4);
}

// Binary search that returns count() when no cell qualifies. For entries (A,1), (A,3), (B,2),
// searching (A,3) gives 1, and with `after` it gives 2.
std::size_t page_reader::lower_bound(std::span<const std::byte> key, std::uint32_t recno,
                                     bool after) const {
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    entry_ref e = entry(mid);
    int c = compare_entries(e.key, e.recno, key, recno);
    if (c < 0 || (after && c == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::size_t page_reader::contiguous_free() const {
  return get16(bytes_, p_cell_start) - (p_slots + count_ * slot_size);
}

std::size_t page_reader::free_bytes() const {
  return contiguous_free() + get16(bytes_, p_fragments);
}

std::size_t page_reader::cell_size(std::size_t i) const {
  std::size_t off = cell_offset(i);
  return (leaf() ? cell_overhead_leaf : cell_overhead_interior) +
         std::to_integer<std::size_t>(bytes_[off]);
}

// The base class checks the header here, so a fresh buffer must go through init() first.
page_writer::page_writer(std::span<std::byte> bytes, page_no page)
    : page_reader(bytes, page), out_(bytes) {}

// Clears just the header. Old cell bytes stay behind, but with a count of 0 no slot leads to them.
void page_writer::init(std::span<std::byte> bytes, std::uint8_t kind) {
  std::memset(bytes.data(), 0, p_slots);
  bytes[p_kind] = std::byte{kind};
  put16(bytes, p_cell_start, static_cast<std::uint16_t>(page_size));
}

void page_writer::set_count(std::size_t n) {
  count_ = n;
  put16(out_, p_count, static_cast<std::uint16_t>(n));
}

void page_writer::set_child(std::size_t i, page_no p) {
  std::size_t off = cell_offset(i);
  put32(out_, off + 1 + std::to_integer<std::size_t>(out_[off]) + 4, p);
}

// Needs i <= count(), a key whose length fits the single length byte, and key bytes outside this
// page, because compact() moves cells. A 10-byte key makes a leaf cell of 1 + 10 + 4 = 15 bytes
// and an interior cell of 19, plus the slot.
bool page_writer::insert(std::size_t i, entry_ref e, page_no child) {
  bool is_leaf = leaf();
  std::size_t need = cell_bytes(e.key.size(), is_leaf);
  if (contiguous_free() < need) {
    if (free_bytes() < need) return false;
    compact();
    if (contiguous_free() < need) throw_damaged_page(page_, "free space miscounted");
  }
  std::size_t cell = need - slot_size;
  std::size_t off = get16(out_, p_cell_start) - cell;
  out_[off] = std::byte(e.key.size());
  if (!e.key.empty()) std::memcpy(out_.data() + off + 1, e.key.data(), e.key.size());
  put32(out_, off + 1 + e.key.size(), e.recno);
  if (!is_leaf) put32(out_, off + 1 + e.key.size() + 4, child);
  put16(out_, p_cell_start, static_cast<std::uint16_t>(off));
  std::byte* slots = out_.data() + p_slots;
  // Opens slot i by moving the later slots up one place; the ranges overlap, hence memmove. Cells
  // themselves need not be in entry order.
  std::memmove(slots + (i + 1) * slot_size, slots + i * slot_size, (count_ - i) * slot_size);
  put16(out_, p_slots + i * slot_size, static_cast<std::uint16_t>(off));
  set_count(count_ + 1);
  return true;
}

void page_writer::erase(std::size_t i) {
  // Taken before the slots shift, after which slot i would name another cell.
  std::size_t size = cell_size(i);
  std::byte* slots = out_.data() + p_slots;
  std::memmove(slots + i * slot_size, slots + (i + 1) * slot_size, (count_ - i - 1) * slot_size);
  set_count(count_ - 1);
  // With no cells left the whole area is free again, so the holes are forgotten without
  // compacting.
  if (count_ == 0) {
    put16(out_, p_cell_start, static_cast<std::uint16_t>(page_size));
    put16(out_, p_fragments, 0);
  } else {
    // Counts the cell alone, as its slot returns to the gap when the count drops.
    put16(out_, p_fragments, static_cast<std::uint16_t>(get16(out_, p_fragments) + size));
  }
}

void page_writer::compact() {
  // Cells are read from a copy, since packing them towards the page's end could overwrite one that
  // has not been moved yet.
  std::array<std::byte, page_size> copy;
  std::memcpy(copy.data(), out_.data(), page_size);
  page_reader old(copy, page_);
  std::size_t end = page_size;
  for (std::size_t i = 0; i < count_; ++i) {
    std::size_t off = get16(copy, p_slots + i * slot_size);
    std::size_t size = old.cell_size(i);
    // Slots that share bytes could add up to more than the page holds; this stops `end` from
    // running into the slot array.
    if (size > end - (p_slots + count_ * slot_size)) throw_damaged_page(page_, "cells overlap");
    end -= size;
    std::memcpy(out_.data() + end, copy.data() + off, size);
    put16(out_, p_slots + i * slot_size, static_cast<std::uint16_t>(end));
  }
  put16(out_, p_cell_start, static_cast<std::uint16_t>(end));
  put16(out_, p_fragments, 0);
}

}  // namespace balnex::store
