/*
 * Turns the parts of the container header into little-endian bytes and back. The sealed part is
 * encoded as a whole file and checked before its generation is given out. The commit state, the
 * history state and the snapshot slots each have their own offset, so writing one leaves the bytes
 * of the others alone. A short read of these gives default values instead of an error.
 */
#include "store/container/container_header.h"

#include <cstring>

#include "store/file/crc32.h"
#include "store/file/little_endian.h"

namespace balnex::store {

using namespace container_header_format;

std::array<std::byte, file_size> encode_container_header(std::uint64_t generation) {
  std::array<std::byte, file_size> b{};
  std::memcpy(b.data() + h_magic, magic, sizeof magic);
  put_le(b.data() + h_version, version, 4);
  put_le(b.data() + h_generation, generation, 8);
  // Comes last, because it covers the magic, version and generation put in above.
  put_le(b.data() + h_checksum, crc32(std::span(b).first(h_checksum)), 4);
  return b;
}

std::optional<std::uint64_t> decode_container_generation(std::span<const std::byte> bytes) {
  // The sealed part ends before this offset, so the first 32 bytes are enough and the reads below
  // stay in range.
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

history_state read_history_state(vfs_file& file) {
  std::array<std::byte, 56> b{};
  history_state h;
  if (file.read_at(h_history, b) != b.size()) return h;
  // Keeps the value to 0 or 1, so that it can index the two-element arrays even after a torn read;
  // a stored 3 becomes 1.
  h.active = get_le(b.data(), 8) & 1;
  for (int i = 0; i < 2; ++i) {
    // The values lie in pairs by kind, not by file: for i = 1 they are at 16, 32 and 48 of the 56
    // bytes.
    h.restart[i] = get_le(b.data() + 8 + 8 * i, 8);
    h.end[i] = get_le(b.data() + 24 + 8 * i, 8);
    h.first[i] = get_le(b.data() + 40 + 8 * i, 8);
  }
  return h;
}

void write_history_state(vfs_file& file, const history_state& h) {
  std::array<std::byte, 56> b{};
  put_le(b.data(), h.active, 8);
  for (int i = 0; i < 2; ++i) {
    put_le(b.data() + 8 + 8 * i, h.restart[i], 8);
    put_le(b.data() + 24 + 8 * i, h.end[i], 8);
    put_le(b.data() + 40 + 8 * i, h.first[i], 8);
  }
  file.write_at(h_history, b);
}

std::array<std::optional<std::uint64_t>, slot_count> read_snapshot_slots(vfs_file& file) {
  std::array<std::byte, slot_count * 8> b{};
  std::array<std::optional<std::uint64_t>, slot_count> out{};
  if (file.read_at(h_slots, b) != b.size()) return out;
  for (std::size_t i = 0; i < slot_count; ++i) {
    const std::uint64_t v = get_le(b.data() + 8 * i, 8);
    if (v != 0) out[i] = v - 1;
  }
  return out;
}

// The stored value is the state plus one, so state 0 is written as 1 and differs from a free slot.
// The slot must be below slot_count: 32 would give offset 320, where the history state begins.
void write_snapshot_slot(vfs_file& file, std::size_t slot, std::optional<std::uint64_t> state) {
  std::array<std::byte, 8> b{};
  put_le(b.data(), state ? *state + 1 : 0, 8);
  file.write_at(h_slots + 8 * slot, b);
}

}  // namespace balnex::store
