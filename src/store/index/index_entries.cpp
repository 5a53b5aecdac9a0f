/*
 * Collects keys in one byte buffer with a small item for each, then sorts the items and leaves the
 * key bytes where they are. An item holds an offset rather than a pointer, because the buffer may
 * move as it grows.
 */
#include "store/index/index_entries.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace balnex::store {

void entry_batch::reserve(std::size_t entries, std::size_t key_bytes_total) {
  items_.reserve(entries);
  arena_.reserve(key_bytes_total);
}

void entry_batch::add(std::span<const std::byte> key, std::uint32_t recno) {
  key = cut_key(key);
  // Packs the first eight bytes with the first one highest, padding short keys with zeros: the
  // bytes 41 42 give 0x4142000000000000.
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i)
    prefix = (prefix << 8) | (i < key.size() ? std::to_integer<std::uint64_t>(key[i]) : 0);
  items_.push_back({prefix, arena_.size(), recno, static_cast<std::uint8_t>(key.size())});
  arena_.insert(arena_.end(), key.begin(), key.end());
}

void entry_batch::clear() {
  items_.clear();
  arena_.clear();
}

void entry_batch::sort() {
  const std::byte* base = arena_.data();
  auto compare = [base](const item& a, const item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    // Equal prefixes do not prove equal keys: 41 and 41 00 pad to the same number. The full
    // comparison decides, and the record number breaks ties.
    return compare_entries({base + a.offset, a.length}, a.recno, {base + b.offset, b.length}, b.recno);
  };
  std::sort(items_.begin(), items_.end(),
            [&](const item& a, const item& b) { return compare(a, b) < 0; });
  // Sorting has put equal entries side by side, so comparing neighbours finds every duplicate.
  for (std::size_t i = 1; i < items_.size(); ++i)
    if (compare(items_[i - 1], items_[i]) == 0)
      throw std::invalid_argument("index entries: record " + std::to_string(items_[i].recno) +
                                  " has the same key twice");
}

}  // namespace balnex::store
