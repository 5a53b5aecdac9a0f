/*
 * Turns a journal_frame into bytes and back. encode_frame checks names and pages while adding up
 * the length, then appends the fields in layout order and fills in the CRC last. decode_frame
 * works from the outside in: the declared length, the trailer and the CRC must hold before the
 * reader walks the body. Both directions share valid_journal_name and expected_page_bytes, so they
 * accept the same names and page sizes.
 */
#include "store/container/journal_frame.h"

#include <cstring>
#include <stdexcept>

#include "store/file/crc32.h"
#include "store/container/journal_format.h"
#include "store/file/little_endian.h"

namespace balnex::store {

using namespace journal_format;

namespace {

constexpr std::uint64_t ps = pager::page_size;

void put(std::vector<std::byte>& out, std::uint64_t v, int bytes) {
  out.resize(out.size() + bytes);
  put_le(out.data() + out.size() - bytes, v, bytes);
}

void put_at(std::vector<std::byte>& out, std::size_t at, std::uint64_t v, int bytes) {
  put_le(out.data() + at, v, bytes);
}

std::uint64_t get(std::span<const std::byte> b, std::size_t at, int bytes) {
  return get_le(b.data() + at, bytes);
}

// The bytes a page must hold: a whole page, or what is left of the file.
std::uint64_t expected_page_bytes(std::uint64_t index, std::uint64_t final_size) {
  // The division comes first because index can be any 64-bit number: past this test index * ps is
  // at most final_size and cannot wrap. With a final size of 2 * ps + 100, page 1 gives ps, page 2
  // gives 100 and page 3 gives 0.
  if (index > final_size / ps) return 0;
  const std::uint64_t start = index * ps;
  return start >= final_size ? 0 : std::min(ps, final_size - start);
}

// Reads forward through a frame, refusing to step outside it.
class reader {
 public:
  explicit reader(std::span<const std::byte> b, std::size_t at) : b_(b), at_(at) {}
  bool take(std::size_t n, std::span<const std::byte>& out) {
    // Compared with what is left, since at_ + n could wrap. This needs at_ to start inside the
    // span; decode_frame starts at 48 in a span of at least 48 bytes.
    if (n > b_.size() - at_) return false;
    out = b_.subspan(at_, n);
    at_ += n;
    return true;
  }
  bool number(int bytes, std::uint64_t& out) {
    std::span<const std::byte> s;
    if (!take(static_cast<std::size_t>(bytes), s)) return false;
    out = get(s, 0, bytes);
    return true;
  }
  std::size_t at() const { return at_; }

 private:
  std::span<const std::byte> b_;
  std::size_t at_;
};

}  // namespace

bool valid_journal_name(std::string_view name) {
  if (name.empty() || name.size() > max_name) return false;
  if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // The <= catches a trailing slash: for "a/" the second round starts at 2, the name's size, and
  // finds an empty part.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

void encode_frame(const journal_frame& frame, std::vector<std::byte>& out) {
  // Must equal the number of bytes appended below, since decode_frame finds the trailer by it. One
  // file "a.dbf" without pages gives 56 + 14 + 5 = 75.
  std::size_t total = min_frame_size;
  for (const auto& f : frame.files) {
    if (!valid_journal_name(f.name))
      throw std::invalid_argument("journal: a file name it cannot hold: \"" + f.name + "\"");
    total += file_fixed_size + f.name.size();
    std::uint64_t previous = 0;
    bool first = true;
    for (const auto& p : f.pages) {
      // Page numbers must rise strictly; `first` lets page 0 open the list although previous also
      // starts at 0.
      if (p.bytes.empty() || p.bytes.size() != expected_page_bytes(p.index, f.final_size) ||
          (!first && p.index <= previous))
        throw std::invalid_argument("journal: page " + std::to_string(p.index) + " of " + f.name +
                                    " does not fit the file's size");
      previous = p.index;
      first = false;
      total += page_fixed_size + p.bytes.size();
    }
  }
  // Every check is done by now, so a refused frame leaves the caller's buffer as it was.
  out.clear();
  out.reserve(total);
  put(out, magic, 4);
  put(out, version, 2);
  put(out, 0, 2);
  put(out, frame.stamp.generation, 8);
  put(out, frame.stamp.epoch, 8);
  put(out, frame.sequence, 8);
  put(out, total, 8);
  put(out, frame.files.size(), 4);
  put(out, 0, 4);
  for (const auto& f : frame.files) {
    put(out, f.name.size(), 2);
    const auto* n = reinterpret_cast<const std::byte*>(f.name.data());
    out.insert(out.end(), n, n + f.name.size());
    put(out, f.final_size, 8);
    put(out, f.pages.size(), 4);
    for (const auto& p : f.pages) {
      put(out, p.index, 8);
      put(out, p.bytes.size(), 4);
      out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
  }
  const std::size_t crc_at = out.size();
  put(out, 0, 4);
  put(out, end_magic, 4);
  put_at(out, crc_at, crc32(std::span(out).first(crc_at)), 4);
}

std::uint64_t declared_frame_length(std::span<const std::byte> bytes) {
  if (bytes.size() < frame_header_size) return 0;
  if (get(bytes, f_magic, 4) != magic || get(bytes, f_version, 2) != version) return 0;
  const std::uint64_t length = get(bytes, f_length, 8);
  // A length under 56 has no room for header and trailer, and decode_frame's subtraction of
  // trailer_size relies on this bound.
  return length < min_frame_size ? 0 : length;
}

std::uint64_t declared_frame_length(std::span<const std::byte> bytes, const journal_stamp& stamp) {
  const std::uint64_t length = declared_frame_length(bytes);
  // The zero test must stay first: a nonzero length proves that the 48 header bytes read here
  // exist.
  if (length == 0 || get(bytes, f_generation, 8) != stamp.generation ||
      get(bytes, f_epoch, 8) != stamp.epoch)
    return 0;
  return length;
}

std::optional<journal_frame> decode_frame(std::span<const std::byte> bytes,
                                          const journal_stamp& stamp) {
  const std::uint64_t length = declared_frame_length(bytes, stamp);
  if (length == 0 || length > bytes.size()) return std::nullopt;
  const auto whole = bytes.first(static_cast<std::size_t>(length));
  const std::size_t crc_at = whole.size() - trailer_size;
  if (get(whole, crc_at + 4, 4) != end_magic) return std::nullopt;
  if (get(whole, crc_at, 4) != crc32(whole.first(crc_at))) return std::nullopt;

  journal_frame frame;
  frame.stamp = stamp;
  frame.sequence = get(whole, f_sequence, 8);
  const std::uint64_t files = get(whole, f_file_count, 4);
  reader r(whole.first(crc_at), frame_header_size);
  for (std::uint64_t i = 0; i < files; ++i) {
    journal_file_image f;
    std::uint64_t name_length = 0;
    std::uint64_t page_count = 0;
    std::span<const std::byte> name;
    if (!r.number(2, name_length) || !r.take(static_cast<std::size_t>(name_length), name) ||
        !r.number(8, f.final_size) || !r.number(4, page_count))
      return std::nullopt;
    f.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
    if (!valid_journal_name(f.name)) return std::nullopt;
    for (std::uint64_t k = 0; k < page_count; ++k) {
      pager::dirty_page p{};
      std::uint64_t count = 0;
      if (!r.number(8, p.index) || !r.number(4, count)) return std::nullopt;
      // Zero needs its own test: for a page past the final size the expected count is 0 as well,
      // and the two would match.
      if (count == 0 || count != expected_page_bytes(p.index, f.final_size)) return std::nullopt;
      // Rising order also rules out duplicates, and the replay relies on it when it takes the last
      // page as the highest.
      if (!f.pages.empty() && p.index <= f.pages.back().index) return std::nullopt;
      if (!r.take(static_cast<std::size_t>(count), p.bytes)) return std::nullopt;
      f.pages.push_back(p);
    }
    frame.files.push_back(std::move(f));
  }
  // The files must fill the body exactly; bytes left over before the trailer mean the counts are
  // wrong.
  if (r.at() != crc_at) return std::nullopt;
  return frame;
}

}  // namespace balnex::store
