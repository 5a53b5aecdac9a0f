/*
 * Continues a zlib CRC-32 over a byte span, piece by piece; an empty span returns `previous`
 * unchanged.
 */
#include "store/file/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace balnex::store {

std::uint32_t crc32(std::span<const std::byte> bytes, std::uint32_t previous) {
  uLong c = previous;
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  std::size_t n = bytes.size();
  // zlib takes its length as a uInt.
  while (n > 0) {
    // With a 32-bit uInt, 5 GiB take two calls: 4294967295 bytes, then 1073741825.
    const std::size_t piece = std::min<std::size_t>(n, std::numeric_limits<uInt>::max());
    c = ::crc32(c, p, static_cast<uInt>(piece));
    p += piece;
    n -= piece;
  }
  return static_cast<std::uint32_t>(c);
}

}  // namespace balnex::store
