// Little-endian numbers in the engine's own file headers (journal,
// container header, table signature): the one place that packs and unpacks
// them byte by byte, so the files read the same on any machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace balnex::store {

// Writes the low `bytes` bytes of v at p, least significant first.
inline void put_le(std::byte* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = std::byte(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::uint64_t get_le(const std::byte* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t{std::to_integer<std::uint8_t>(p[i])} << (8 * i);
  return v;
}

}  // namespace balnex::store
