// Test helpers for the index file: an index on an in-memory file system,
// keys made of plain bytes, and whole-tag reads in the tag's order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/index/index_cursor.h"
#include "store/index/index_file.h"
#include "store/file/memory_vfs.h"

namespace balnex::store::testing {

inline std::span<const std::byte> bytes_of(const std::string& s) {
  return std::as_bytes(std::span(s.data(), s.size()));
}
inline std::string text_of(std::span<const std::byte> b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline tag_def plain_tag(std::string name, bool descending = false) {
  return tag_def{std::move(name), {{"f"}}, descending};
}

inline table_signature signature_of(char c) {
  table_signature s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::byte(static_cast<unsigned char>(c + i));
  return s;
}

using entry_list = std::vector<std::pair<std::string, std::uint32_t>>;

// Every entry of a tag, walking forwards (or backwards from the end).
inline entry_list read_tag(index_file& f, std::size_t tag, bool backwards = false) {
  entry_list out;
  index_cursor c(f, tag);
  for (bool on = backwards ? c.last() : c.first(); on; on = backwards ? c.prev() : c.next())
    out.emplace_back(text_of(c.key()), c.recno());
  return out;
}

class index_env {
 public:
  std::unique_ptr<index_file> create(const table_signature& sig = signature_of('a')) {
    return index_file::create(fs.create("t.cdx"), sig);
  }
  index_open_result open(std::span<const tag_def> expected) {
    return index_file::open(fs.open("t.cdx", open_mode::read_write), expected);
  }
  // Opens and requires a sound index with the expected tags.
  std::unique_ptr<index_file> reopen(std::span<const tag_def> expected) {
    index_open_result r = open(expected);
    EXPECT_EQ(r.status, index_open_status::ok) << r.detail;
    return std::move(r.index);
  }

  memory_vfs fs;
};

// Builds tags of the given names from entries (all tags get the same ones).
inline void build_tags(index_file& f, const std::vector<tag_def>& tags, const entry_list& entries,
                       rebuild_mode mode = rebuild_mode::drop_others) {
  std::vector<tag_contents> contents;
  for (const tag_def& t : tags) {
    tag_contents c{t, {}};
    for (const auto& [k, r] : entries) c.entries.add(bytes_of(k), r);
    contents.push_back(std::move(c));
  }
  f.rebuild(contents, mode);
}

}  // namespace balnex::store::testing
