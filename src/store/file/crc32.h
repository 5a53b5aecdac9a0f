// crc32: the CRC-32 (IEEE 802.3, reflected, as zlib computes it) that seals
// the engine's own records: journal frames, the container header, the page
// history, the index header.
//
// A frame of a few hundred kilobytes is checked at every commit, so the
// routine works eight bytes at a time (slicing-by-8) rather than one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace balnex::store {

// Continues a CRC over more bytes: crc32(b, crc32(a)) == crc32(a + b).
std::uint32_t crc32(std::span<const std::byte> bytes, std::uint32_t previous = 0);

}  // namespace balnex::store
