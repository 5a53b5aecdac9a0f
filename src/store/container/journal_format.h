// journal_format: the bytes of one frame of the redo journal (balnex.jnl),
// in one place. docs/journal-format.md describes the file in words; the
// frame codec (journal_frame) reads these constants and nothing else.
//
// A journal is a header, then a row of frames, each the complete redo
// record of one committed transaction. All numbers are little-endian.
//
// The header (the first header_size bytes) names the container's journal
// generation and the journal's current epoch, sealed by a CRC-32. Only
// frames of that generation and epoch count. A checkpoint empties the
// journal by writing a header with a new epoch, not by cutting the file: the
// next frames overwrite the old ones in place, the file keeps its length,
// and a sync of the journal then has no file size to make durable. Old
// frames beyond the last new one have the old epoch and do not count. A
// header that is missing or damaged means an empty journal: a header is
// only ever written when everything before it is in the tables.
//
// A frame:
//   header     frame_header_size bytes (offsets below)
//   per file   u16 name length, the name (UTF-8, relative to the container
//              folder, '/' between folders), u64 final size of the file,
//              u32 page count, then per page: u64 page number, u32 byte
//              count, the bytes (a whole page; the file's last page may be
//              shorter, cut at the final size)
//   trailer    u32 CRC-32 of every byte of the frame before it, u32 end magic
#pragma once

#include <cstddef>
#include <cstdint>

namespace balnex::store::journal_format {

inline constexpr std::uint32_t header_magic = 0x484A5842;  // "BXJH"
inline constexpr std::uint32_t magic = 0x464A5842;         // "BXJF"
inline constexpr std::uint32_t end_magic = 0x424A5846;     // "FXJB"
inline constexpr std::uint16_t version = 1;

// ---- Journal header ----
inline constexpr std::size_t j_magic = 0;       // u32
inline constexpr std::size_t j_version = 4;     // u16
inline constexpr std::size_t j_reserved = 6;    // u16, 0
inline constexpr std::size_t j_generation = 8;  // u64: the container's journal generation
inline constexpr std::size_t j_epoch = 16;      // u64: changes at every checkpoint
inline constexpr std::size_t j_checksum = 24;   // u32: CRC-32 of bytes [0, 24)
inline constexpr std::size_t header_used = 28;
inline constexpr std::size_t header_size = 512;  // the rest is zeros; frames start here

// ---- Frame header ----
inline constexpr std::size_t f_magic = 0;        // u32
inline constexpr std::size_t f_version = 4;      // u16
inline constexpr std::size_t f_reserved = 6;     // u16, 0
inline constexpr std::size_t f_generation = 8;   // u64: the container's journal generation
inline constexpr std::size_t f_epoch = 16;       // u64: the journal header's epoch
inline constexpr std::size_t f_sequence = 24;    // u64: grows from frame to frame
inline constexpr std::size_t f_length = 32;      // u64: bytes of the whole frame, trailer included
inline constexpr std::size_t f_file_count = 40;  // u32
inline constexpr std::size_t f_reserved2 = 44;   // u32, 0
inline constexpr std::size_t frame_header_size = 48;

// ---- Per file and per page ----
inline constexpr std::size_t file_fixed_size = 2 + 8 + 4;  // name length, final size, page count
inline constexpr std::size_t page_fixed_size = 8 + 4;      // page number, byte count
inline constexpr std::size_t max_name = 1024;
// The largest size recovery writes a file to. Table files stay below the
// record locks at 1 GiB (lock_offsets.h) and their indexes within a few
// times that; a frame that names more is damaged, and applying it would
// make a giant file.
inline constexpr std::uint64_t max_file_size = std::uint64_t{4} << 30;

// ---- Trailer ----
inline constexpr std::size_t trailer_size = 8;  // u32 CRC, u32 end magic

inline constexpr std::size_t min_frame_size = frame_header_size + trailer_size;

}  // namespace balnex::store::journal_format
