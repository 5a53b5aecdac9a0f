// The on-disk form of memo files: dBASE III's .dbt and FoxPro's .fpt
// (FoxPro 2.x and Visual FoxPro). docs/memo-format.md describes both; every
// offset and code the engine uses is named here. Used by memo_file only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace balnex::store::memo {

constexpr std::size_t header_size = 512;  // both kinds; block 0 (.dbt) or blocks 0.. (.fpt)

// dBASE III .dbt: fixed 512-byte blocks, numbers little-endian. A text runs
// from the start of its block to the first end mark.
namespace dbt {
constexpr std::size_t block_size = 512;
constexpr std::size_t next_block_at = 0;  // uint32: the first block after the last text
constexpr std::size_t version_at = 16;
constexpr std::uint8_t version_dbase3 = 0x03;
constexpr char text_end = 0x1A;  // written twice after each text
}  // namespace dbt

// .fpt: the block size is in the header; numbers big-endian. Each memo
// begins at a block boundary with an 8-byte block header: its type and its
// length in bytes, the text following.
namespace fpt {
constexpr std::size_t next_block_at = 0;      // uint32
constexpr std::size_t block_size_at = 6;      // uint16: bytes per block
constexpr std::uint16_t new_block_size = 64;  // what FoxPro uses unless told otherwise
constexpr std::size_t block_header_size = 8;
constexpr std::size_t type_at = 0;    // uint32, in the block header
constexpr std::size_t length_at = 4;  // uint32, in the block header
constexpr std::uint32_t type_picture = 0;
constexpr std::uint32_t type_text = 1;
constexpr std::uint32_t type_object = 2;
}  // namespace fpt

// .fpt numbers: the low `bytes` bytes of v, most significant first.
inline void put_be(std::byte* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    p[i] = std::byte(static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i))));
}

inline std::uint64_t get_be(const std::byte* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | std::to_integer<std::uint8_t>(p[i]);
  return v;
}

}  // namespace balnex::store::memo
