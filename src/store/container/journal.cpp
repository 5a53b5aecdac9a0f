/*
 * Moves journal headers and frames between memory and the file, and leaves the moment of each sync
 * to the caller. The epoch from read_epoch(), with the generation, forms the stamp by which scan()
 * tells frames that count from leftovers. The offset scan() returns is where the next frame can be
 * written.
 */
#include "store/container/journal.h"

#include <array>

#include "store/file/crc32.h"
#include "store/container/journal_format.h"
#include "store/file/little_endian.h"

namespace balnex::store {

using namespace journal_format;

// The class repeats the header size as its own constant; should the two part, the build stops.
static_assert(journal::frames_start == header_size);

journal::journal(std::unique_ptr<vfs_file> file, std::filesystem::path path)
    : file_(std::move(file)), path_(std::move(path)) {}

std::uint64_t journal::size() { return file_->size(); }

std::optional<std::uint64_t> journal::read_epoch(std::uint64_t generation) {
  std::array<std::byte, header_used> h{};
  if (file_->read_at(0, h) != h.size()) return std::nullopt;
  if (get_le(h.data() + j_magic, 4) != header_magic || get_le(h.data() + j_version, 2) != version)
    return std::nullopt;
  if (get_le(h.data() + j_checksum, 4) != crc32(std::span(h).first(j_checksum))) return std::nullopt;
  if (get_le(h.data() + j_generation, 8) != generation) return std::nullopt;
  return get_le(h.data() + j_epoch, 8);
}

void journal::write_header(const journal_stamp& stamp) {
  std::array<std::byte, header_size> h{};
  put_le(h.data() + j_magic, header_magic, 4);
  put_le(h.data() + j_version, version, 2);
  put_le(h.data() + j_generation, stamp.generation, 8);
  put_le(h.data() + j_epoch, stamp.epoch, 8);
  put_le(h.data() + j_checksum, crc32(std::span(h).first(j_checksum)), 4);
  file_->write_at(0, h);
}

void journal::write_frame(std::uint64_t at, std::span<const std::byte> frame) {
  file_->write_at(at, frame);
}

void journal::sync() { file_->sync(); }

void journal::truncate(std::uint64_t size) { file_->truncate(size); }

std::uint64_t journal::scan(std::uint64_t from, const journal_stamp& stamp, const frame_fn& fn) {
  const std::uint64_t end = file_->size();
  std::uint64_t at = from;
  // The order matters with unsigned offsets: for from = 600 in a file of 512 bytes, end - at would
  // wrap to a huge number.
  while (at <= end && end - at >= min_frame_size) {
    std::array<std::byte, frame_header_size> head{};
    if (file_->read_at(at, head) != head.size()) break;
    // A frame of another epoch is turned away by its header alone.
    const std::uint64_t length = declared_frame_length(head, stamp);
    // Tested before the buffer is resized, so a damaged length cannot ask for more memory than the
    // file has bytes left.
    if (length == 0 || length > end - at) break;
    buffer_.resize(static_cast<std::size_t>(length));
    if (file_->read_at(at, buffer_) != buffer_.size()) break;
    auto frame = decode_frame(buffer_, stamp);
    if (!frame) break;
    // Advanced before the call, since fn is given the offset just past the frame.
    at += length;
    fn(*frame, at);
  }
  return at;
}

}  // namespace balnex::store
