// journal_frame: encoding and checked decoding of one journal frame (the
// layout is in journal_format.h).
//
// The commit encodes the dirty pages of every file it touches into one
// frame and appends it with one write; recovery and the checkpoint decode
// frames back. decode_frame trusts nothing: a frame whose checksum, lengths,
// names or page numbers do not add up is not a frame, which is how a torn
// last write shows itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/file/pager.h"

namespace balnex::store {

// One file's part of a frame: its pages as they are after the transaction,
// and its size. Writing the pages and then setting the size reproduces the
// file (pager.h promises the same of dirty_pages() and size()).
struct journal_file_image {
  std::string name;  // relative to the container folder, '/' between folders
  std::uint64_t final_size = 0;
  std::vector<pager::dirty_page> pages;  // in page order, each cut at final_size
};

// Which frames count: those of the container's generation and of the
// journal header's epoch.
struct journal_stamp {
  std::uint64_t generation = 0;
  std::uint64_t epoch = 0;
  friend bool operator==(const journal_stamp&, const journal_stamp&) = default;
};

struct journal_frame {
  journal_stamp stamp;
  std::uint64_t sequence = 0;
  std::vector<journal_file_image> files;
};

// The frame's bytes, into `out` (replacing what it held). Throws
// std::invalid_argument for a name the journal cannot hold (empty, too long,
// absolute, with ".." or a NUL) or pages that are not as described.
void encode_frame(const journal_frame& frame, std::vector<std::byte>& out);

// The total length the header at the start of `bytes` declares, or 0 when
// they do not begin with a frame header of this version.
std::uint64_t declared_frame_length(std::span<const std::byte> bytes);

// The total length the header at the start of `bytes` declares when it is
// the header of a frame with this stamp, or 0.
std::uint64_t declared_frame_length(std::span<const std::byte> bytes, const journal_stamp& stamp);

// The frame at the start of `bytes` (which may go on past it), or nullopt
// when it is not a whole, sound frame with this stamp. Page spans point
// into `bytes`.
std::optional<journal_frame> decode_frame(std::span<const std::byte> bytes,
                                          const journal_stamp& stamp);

// True for a name encode_frame accepts; recovery writes only such files.
bool valid_journal_name(std::string_view name);

}  // namespace balnex::store
