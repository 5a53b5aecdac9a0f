/*
 * Builds and checks the container header and reads and writes the change counter and journal end
 * kept in the same file. Numbers pass through the byte helpers in little-endian order, whatever
 * the machine's own order. The state is read and written on its own, without touching the
 * generation or its checksum.
 */
#include "store/container_header.h"

#include <cstring>

#include "store/journal_crc.h"

namespace balnex::store {

using namespace container_header_format;

namespace {

// Lowest byte first: in the 32-bit form, 0x01020304 is stored as 04 03 02 01.
void put64(std::byte* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = std::byte(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put32(std::byte* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::byte(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t get(const std::byte* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= std::uint64_t{std::to_integer<std::uint8_t>(p[i])} << (8 * i);
  return v;
}

}  // namespace

std::array<std::byte, file_size> encode_container_header(std::uint64_t generation) {
  std::array<std::byte, file_size> b{};
  std::memcpy(b.data() + h_magic, magic, sizeof magic);
  put32(b.data() + h_version, version);
  put64(b.data() + h_generation, generation);
  // Must come last: the checksum covers every byte before its own field.
  put32(b.data() + h_checksum, crc32(std::span(b).first(h_checksum)));
  return b;
}

std::optional<std::uint64_t> decode_container_generation(std::span<const std::byte> bytes) {
  // Bytes up to the change counter are enough, so a header cut off before the state still decodes.
  if (bytes.size() < h_change_counter) return std::nullopt;
  if (std::memcmp(bytes.data() + h_magic, magic, sizeof magic) != 0) return std::nullopt;
  if (get(bytes.data() + h_version, 4) != version) return std::nullopt;
  if (get(bytes.data() + h_checksum, 4) != crc32(bytes.first(h_checksum))) return std::nullopt;
  return get(bytes.data() + h_generation, 8);
}

container_state read_container_state(vfs_file& file) {
  std::array<std::byte, 16> b{};
  // A short read yields a value-initialized state, not an error.
  if (file.read_at(h_change_counter, b) != b.size()) return {};
  return {get(b.data(), 8), get(b.data() + 8, 8)};
}

void write_container_state(vfs_file& file, const container_state& state) {
  std::array<std::byte, 16> b{};
  put64(b.data(), state.change_counter);
  put64(b.data() + 8, state.journal_end);
  file.write_at(h_change_counter, b);
}

}  // namespace balnex::store
