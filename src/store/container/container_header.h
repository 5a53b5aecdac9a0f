// container_header: the container header file (balnex.dct), its bytes in
// one place. docs/container-format.md describes it in words.
//
// The fixed part (magic, version, journal generation) is written once, when
// the container is created, and sealed by a CRC-32. The state part (change
// counter, journal end) is rewritten by every commit without a sync: it
// tells the other processes of the container that their cached pages are
// stale and where the last complete journal frame ends; the history state
// says which page history records count. The snapshot slots say which state
// each desk's caches show (snapshot_vfs.h). None of it needs to survive a
// power loss, since recovery on open reads the journal itself and no desk
// outlives the loss, so nothing there has a checksum: a torn value only
// looks like a change.
// The file also carries the commit and container locks (lock_offsets.h),
// far beyond its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "store/file/vfs.h"

namespace balnex::store {

namespace container_header_format {
inline constexpr char magic[8] = {'B', 'X', 'D', 'C', 'T', '\x1a', '\0', '\0'};
inline constexpr std::size_t h_magic = 0;            // 8 bytes
inline constexpr std::size_t h_version = 8;          // u32
inline constexpr std::size_t h_reserved = 12;        // u32, 0
inline constexpr std::size_t h_generation = 16;      // u64: the journal generation
inline constexpr std::size_t h_checksum = 24;        // u32: CRC-32 of bytes [0, 24)
inline constexpr std::size_t h_reserved2 = 28;       // u32, 0
inline constexpr std::size_t h_change_counter = 32;  // u64: bumped by every commit
inline constexpr std::size_t h_journal_end = 40;     // u64: end of the last complete frame
inline constexpr std::size_t h_slots = 64;  // slot_count u64: each desk's snapshot + 1, 0: none
inline constexpr std::size_t slot_count = 32;
inline constexpr std::size_t h_history = 320;  // history_state: 7 u64
inline constexpr std::size_t file_size = 512;  // the rest is zeros
inline constexpr std::uint32_t version = 1;
}  // namespace container_header_format

struct container_state {
  std::uint64_t change_counter = 0;
  std::uint64_t journal_end = 0;
  friend bool operator==(const container_state&, const container_state&) = default;
};

// The page history's two files (page_history.h): which one records go to,
// and for each its restart number, where its next record goes, and the
// first state it holds a record of.
struct history_state {
  std::uint64_t active = 0;
  std::array<std::uint64_t, 2> restart{};
  std::array<std::uint64_t, 2> end{};
  std::array<std::uint64_t, 2> first{};
  friend bool operator==(const history_state&, const history_state&) = default;
};

// The whole file of a new container with this generation and a zero state.
std::array<std::byte, container_header_format::file_size> encode_container_header(
    std::uint64_t generation);

// The generation of a sound header; nullopt for a file that is not one
// (another format, damaged, too short).
std::optional<std::uint64_t> decode_container_generation(std::span<const std::byte> bytes);

// The state part, read and written in one call each (16 bytes).
container_state read_container_state(vfs_file& file);
void write_container_state(vfs_file& file, const container_state& state);
history_state read_history_state(vfs_file& file);
void write_history_state(vfs_file& file, const history_state& state);

// The snapshot slots: the change counter whose state each desk's caches
// show (snapshot_vfs.h), by slot; nullopt for a free slot. One read.
std::array<std::optional<std::uint64_t>, container_header_format::slot_count> read_snapshot_slots(
    vfs_file& file);
void write_snapshot_slot(vfs_file& file, std::size_t slot, std::optional<std::uint64_t> state);

}  // namespace balnex::store
