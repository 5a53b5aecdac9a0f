// index_entries: a batch of (key, record number) entries for a bulk build.
//
// The table layer fills one batch per tag while it reads the table (when a
// tag is created or rebuilt) and hands the batches to index_file::rebuild,
// which sorts them and builds each tree bottom-up. The keys lie back to back
// in one buffer, so a million entries cost two allocations, not a million.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "store/index/btree_page.h"

namespace balnex::store {

class entry_batch {
 public:
  void reserve(std::size_t entries, std::size_t key_bytes_total);
  // Keys longer than max_key_bytes are cut, as everywhere in the index.
  void add(std::span<const std::byte> key, std::uint32_t recno);
  void clear();

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  entry_ref operator[](std::size_t i) const {
    const item& it = items_[i];
    return {std::span<const std::byte>(arena_.data() + it.offset, it.length), it.recno};
  }

  // Sorts into entry order: by key, then record number. Throws
  // std::invalid_argument when one (key, record number) is there twice.
  void sort();

 private:
  struct item {
    std::uint64_t prefix;  // the first eight key bytes, big-endian: most comparisons end here
    std::size_t offset;
    std::uint32_t recno;
    std::uint8_t length;
  };
  std::vector<std::byte> arena_;
  std::vector<item> items_;
};

}  // namespace balnex::store
