#include "store/container/container_header.h"

#include <cstring>

#include "store/container/journal_crc.h"
#include "store/file/little_endian.h"

namespace balnex::store {

using namespace container_header_format;

std::array<std::byte, file_size> encode_container_header(std::uint64_t generation) {
  std::array<std::byte, file_size> b{};
  std::memcpy(b.data() + h_magic, magic, sizeof magic);
  put_le(b.data() + h_version, version, 4);
  put_le(b.data() + h_generation, generation, 8);
  put_le(b.data() + h_checksum, crc32(std::span(b).first(h_checksum)), 4);
  return b;
}

std::optional<std::uint64_t> decode_container_generation(std::span<const std::byte> bytes) {
  if (bytes.size() < h_change_counter) return std::nullopt;
  if (std::memcmp(bytes.data() + h_magic, magic, sizeof magic) != 0) return std::nullopt;
  if (get_le(bytes.data() + h_version, 4) != version) return std::nullopt;
  if (get_le(bytes.data() + h_checksum, 4) != crc32(bytes.first(h_checksum))) return std::nullopt;
  return get_le(bytes.data() + h_generation, 8);
}

container_state read_container_state(vfs_file& file) {
  std::array<std::byte, 16> b{};
  if (file.read_at(h_change_counter, b) != b.size()) return {};
  return {get_le(b.data(), 8), get_le(b.data() + 8, 8)};
}

void write_container_state(vfs_file& file, const container_state& state) {
  std::array<std::byte, 16> b{};
  put_le(b.data(), state.change_counter, 8);
  put_le(b.data() + 8, state.journal_end, 8);
  file.write_at(h_change_counter, b);
}

}  // namespace balnex::store
