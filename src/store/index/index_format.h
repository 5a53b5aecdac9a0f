// index_format: the bytes of an index file (.cdx), in one place.
//
// An index file holds every tag of one table as B+trees of 4096-byte pages
// on a pager. Page 0 is the file header with the tag directory; every other
// page is a leaf, an interior page or a free page. All numbers are
// little-endian. docs/index-format.md describes the file in words; the
// header codec (index_header), the page views (btree_page) and the checker
// read these constants and nothing else.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "store/index/key_bytes.h"
#include "store/file/pager.h"

namespace balnex::store::index_format {

using page_no = std::uint32_t;  // 0 is the header, so 0 also means "none"

inline constexpr std::size_t page_size = pager::page_size;
inline constexpr std::uint16_t version = 1;

// ---- Header page (page 0) ----
inline constexpr char magic[8] = {'B', 'X', 'I', 'N', 'D', 'E', 'X', '\x1a'};
inline constexpr std::size_t h_magic = 0;           // 8 bytes
inline constexpr std::size_t h_version = 8;         // u16
inline constexpr std::size_t h_page_size = 10;      // u16: page size in bytes
inline constexpr std::size_t h_page_count = 12;     // u32: pages in the file, header included
inline constexpr std::size_t h_free_head = 16;      // u32: first free page, 0 when none
inline constexpr std::size_t h_free_count = 20;     // u32
inline constexpr std::size_t h_collation = 24;      // 4 bytes: collation version of the text keys
inline constexpr std::size_t h_checksum = 28;       // u32: CRC-32 of bytes [0, used) with this field as 0
inline constexpr std::size_t h_used = 32;           // u16: bytes of the header in use
inline constexpr std::size_t h_tag_count = 34;      // u16
inline constexpr std::size_t h_signature = 36;      // signature_size bytes, the table layer's
inline constexpr std::size_t signature_size = 32;
inline constexpr std::size_t h_directory = h_signature + signature_size;  // 68: the tag entries

// One tag entry of the directory, variable length:
inline constexpr std::size_t t_root = 0;    // u32: root page of its tree
inline constexpr std::size_t t_count = 4;   // u64: entries in the tree
inline constexpr std::size_t t_height = 12; // u8: levels, 1 when the root is a leaf
inline constexpr std::size_t t_flags = 13;  // u8: bit 0 descending
inline constexpr std::size_t t_name = 14;   // u8 length, then the name
// ...then u8 part count, and per part: u8 form (0 natural, 1 date_text),
// u8 length, the field name.
inline constexpr std::uint8_t flag_descending = 0x01;
inline constexpr std::size_t max_name = 10;
inline constexpr std::size_t max_parts = 16;
inline constexpr std::size_t max_height = 24;  // deeper than any real tree: a deeper one is corrupt

// ---- Tree pages ----
inline constexpr std::uint8_t kind_leaf = 1;
inline constexpr std::uint8_t kind_interior = 2;
inline constexpr std::uint8_t kind_free = 3;

inline constexpr std::size_t p_kind = 0;        // u8
inline constexpr std::size_t p_count = 2;       // u16: cells
inline constexpr std::size_t p_cell_start = 4;  // u16: lowest byte used by a cell
inline constexpr std::size_t p_fragments = 6;   // u16: bytes freed inside the cell area
inline constexpr std::size_t p_link0 = 8;       // u32: leaf: previous leaf; interior: leftmost child; free: next free page
inline constexpr std::size_t p_link1 = 12;      // u32: leaf: next leaf; interior: 0
inline constexpr std::size_t p_slots = 16;      // u16 per cell: its offset, in entry order
inline constexpr std::size_t slot_size = 2;

// A cell: u8 key length, the key, u32 record number; an interior cell then
// u32 child: the subtree of entries >= (key, record number), up to the
// next cell's entry.
inline constexpr std::size_t cell_overhead_leaf = 1 + 4;
inline constexpr std::size_t cell_overhead_interior = 1 + 4 + 4;
inline constexpr std::size_t max_cell = cell_overhead_interior + max_key_bytes;
static_assert(max_key_bytes <= 255, "a key length is one byte");
static_assert(p_slots + 4 * (max_cell + slot_size) <= page_size, "a page holds at least four cells");

// ---- Little-endian access ----
static_assert(std::endian::native == std::endian::little, "index pages are read in place");
inline std::uint16_t get16(std::span<const std::byte> p, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[at]) |
                                    std::to_integer<unsigned>(p[at + 1]) << 8);
}
inline std::uint32_t get32(std::span<const std::byte> p, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, p.data() + at, 4);
  return v;
}
inline std::uint64_t get64(std::span<const std::byte> p, std::size_t at) {
  std::uint64_t v;
  std::memcpy(&v, p.data() + at, 8);
  return v;
}
inline void put16(std::span<std::byte> p, std::size_t at, std::uint16_t v) {
  p[at] = std::byte(v & 0xFF);
  p[at + 1] = std::byte(v >> 8);
}
inline void put32(std::span<std::byte> p, std::size_t at, std::uint32_t v) {
  std::memcpy(p.data() + at, &v, 4);
}
inline void put64(std::span<std::byte> p, std::size_t at, std::uint64_t v) {
  std::memcpy(p.data() + at, &v, 8);
}

}  // namespace balnex::store::index_format
