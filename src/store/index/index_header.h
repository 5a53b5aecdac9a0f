// index_header: the header page of an index file and its tag directory.
//
// index_file keeps the decoded header in memory, changes it with every
// write (tree roots, entry counts, free list) and encodes it back onto page
// 0. decode_header() trusts nothing: it checks the magic, the format and
// collation versions, the checksum, and that every number points inside
// the file, so a damaged or foreign file is reported, never followed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/index/btree.h"
#include "store/index/btree_space.h"
#include "store/table/field_def.h"
#include "store/index/index_format.h"

namespace balnex::store {

// An opaque stamp of the table the index was built from; the table layer
// makes it and compares it on open.
using table_signature = std::array<std::byte, index_format::signature_size>;

struct tag_entry {
  tag_def def;
  tree_root tree;
};

struct index_header {
  space_counters space;
  std::array<std::uint8_t, 4> collation{};
  table_signature signature{};
  std::vector<tag_entry> tags;
};

// Encodes into a full page; returns the bytes used. Throws
// std::invalid_argument when a name is too long or the directory does not
// fit the page.
std::size_t encode_header(const index_header& header, std::span<std::byte> page);

enum class header_status { ok, corrupt, outdated };

struct header_result {
  header_status status = header_status::corrupt;
  std::string detail;
  index_header header;
};

// `page` is the file's first page (or less, when the file is shorter);
// `file_size` the size of the whole file; `collation` the version the keys
// would be built with now.
header_result decode_header(std::span<const std::byte> page, std::uint64_t file_size,
                            std::array<std::uint8_t, 4> collation);

// Tag and field names compare without letter case.
bool same_tag_name(std::string_view a, std::string_view b);
// Tag definitions are the same: name, parts and direction.
bool same_tag(const tag_def& a, const tag_def& b);

}  // namespace balnex::store
