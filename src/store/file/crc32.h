// crc32: the CRC-32 (IEEE 802.3, reflected) that seals the engine's own
// records: journal frames, the container header, the page history, the
// index header.
//
// A frame of a hundred kilobytes or more is sealed under the commit lock
// at every commit, so the sum is zlib's, which is about twice as fast as
// a table-driven routine of our own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace balnex::store {

// Continues a CRC over more bytes: crc32(b, crc32(a)) == crc32(a + b).
std::uint32_t crc32(std::span<const std::byte> bytes, std::uint32_t previous = 0);

}  // namespace balnex::store
