/*
 * Converts between an index_header in memory and the bytes of page 0. encode_header writes the
 * fixed fields, appends the tag entries through writer, and puts in the used length and then the
 * checksum, which depends on all the rest. decode_header settles identity, version, sizes and
 * checksum before it takes over a number, then walks the tag entries through reader. Both helpers
 * move a cursor from h_directory, so the two functions must handle the entry fields in the same
 * order. Encoding reports trouble by throwing, decoding by a status.
 */
#include "store/index/index_header.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "store/file/crc32.h"

namespace balnex::store {

using namespace index_format;

namespace {

// CRC-32 of the used bytes with the checksum field read as zeros.
std::uint32_t header_checksum(std::span<const std::byte> page, std::size_t used) {
  // Four zero bytes are fed in place of the stored checksum, so the result is the same before and
  // after that field is filled. `used` must be at least h_checksum + 4, or the subtraction below
  // wraps.
  static constexpr std::array<std::byte, 4> zero{};
  std::uint32_t c = crc32(page.first(h_checksum));
  c = crc32(zero, c);
  return crc32(page.subspan(h_checksum + 4, used - (h_checksum + 4)), c);
}

// Appends directory fields at a moving position. Each write checks its room first and throws when
// the page is full; what was written before the throw stays in the page.
class writer {
 public:
  explicit writer(std::span<std::byte> page) : page_(page) {}
  void byte(std::uint8_t v) {
    need(1);
    page_[pos_++] = std::byte{v};
  }
  void u32(std::uint32_t v) {
    need(4);
    put32(page_, pos_, v);
    pos_ += 4;
  }
  void u64(std::uint64_t v) {
    need(8);
    put64(page_, pos_, v);
    pos_ += 8;
  }
  void name(const std::string& s, std::size_t limit) {
    // An empty name is refused here because reader takes a length of 0 as damage.
    if (s.empty() || s.size() > limit)
      throw std::invalid_argument("index directory: bad name \"" + s + "\"");
    byte(static_cast<std::uint8_t>(s.size()));
    need(s.size());
    std::memcpy(page_.data() + pos_, s.data(), s.size());
    pos_ += s.size();
  }
  std::size_t pos() const { return pos_; }

 private:
  void need(std::size_t n) {
    if (pos_ + n > page_.size()) throw std::invalid_argument("index directory does not fit its page");
  }
  std::span<std::byte> page_;
  std::size_t pos_ = h_directory;
};

// Reads the directory; every read is bounded by `end`.
class reader {
 public:
  // Only `end` is checked on reads, so it must not exceed the page's size; decode_header makes
  // sure of that before it builds a reader.
  reader(std::span<const std::byte> page, std::size_t end) : page_(page), end_(end) {}
  bool ok() const { return ok_; }
  std::uint8_t byte() {
    if (!take(1)) return 0;
    return std::to_integer<std::uint8_t>(page_[pos_ - 1]);
  }
  // take() has already moved the position, so the value lies just behind it. A failed read gives
  // 0.
  std::uint32_t u32() { return take(4) ? get32(page_, pos_ - 4) : 0; }
  std::uint64_t u64() { return take(8) ? get64(page_, pos_ - 8) : 0; }
  std::string name(std::size_t limit) {
    std::size_t n = byte();
    // A length of 0 also covers the case where reading the length byte itself failed.
    if (n == 0 || n > limit || !take(n)) {
      ok_ = false;
      return {};
    }
    return std::string(reinterpret_cast<const char*>(page_.data()) + pos_ - n, n);
  }

 private:
  bool take(std::size_t n) {
    // The first failure sticks: later reads move nothing and give zeros or empty names, so a
    // caller may read several fields and ask ok() once.
    if (!ok_ || pos_ + n > end_) return ok_ = false;
    pos_ += n;
    return true;
  }
  std::span<const std::byte> page_;
  std::size_t end_;
  std::size_t pos_ = h_directory;
  bool ok_ = true;
};

// The result carries a fresh, empty header, so nothing decoded before the failure reaches the
// caller.
header_result fail(header_status status, std::string detail) {
  header_result r;
  r.status = status;
  r.detail = std::move(detail);
  return r;
}

}  // namespace

// Folds A to Z only, without the locale: "Cikk" equals "CIKK", while bytes of accented letters
// must be identical.
bool same_tag_name(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Parts are compared by position, so the same fields in another order make a different tag.
bool same_tag(const tag_def& a, const tag_def& b) {
  if (!same_tag_name(a.name, b.name) || a.descending != b.descending || a.parts.size() != b.parts.size())
    return false;
  for (std::size_t i = 0; i < a.parts.size(); ++i)
    if (!same_tag_name(a.parts[i].field, b.parts[i].field) || a.parts[i].form != b.parts[i].form) return false;
  return true;
}

std::size_t encode_header(const index_header& h, std::span<std::byte> page) {
  // Clears the fixed part only (68 bytes); bytes of the page after the returned length keep what
  // they held.
  std::memset(page.data(), 0, h_directory);
  std::memcpy(page.data() + h_magic, magic, sizeof magic);
  put16(page, h_version, version);
  put16(page, h_page_size, static_cast<std::uint16_t>(page_size));
  put32(page, h_page_count, h.space.page_count);
  put32(page, h_free_head, h.space.free_head);
  put32(page, h_free_count, h.space.free_count);
  for (std::size_t i = 0; i < 4; ++i) page[h_collation + i] = std::byte{h.collation[i]};
  if (h.tags.size() > 0xFFFF) throw std::invalid_argument("index directory: too many tags");
  put16(page, h_tag_count, static_cast<std::uint16_t>(h.tags.size()));
  std::memcpy(page.data() + h_signature, h.signature.data(), signature_size);

  writer w(page);
  for (const tag_entry& t : h.tags) {
    // The limits are those decode_header enforces, so a tag it would refuse is not written.
    if (t.def.parts.empty() || t.def.parts.size() > max_parts)
      throw std::invalid_argument("index directory: tag " + t.def.name + " has a bad part count");
    w.u32(t.tree.root);
    w.u64(t.tree.count);
    w.byte(t.tree.height);
    w.byte(t.def.descending ? flag_descending : 0);
    w.name(t.def.name, max_name);
    w.byte(static_cast<std::uint8_t>(t.def.parts.size()));
    for (const key_part& p : t.def.parts) {
      w.byte(p.form == key_form::date_text ? 1 : 0);
      w.name(p.field, max_name);
    }
  }
  std::size_t used = w.pos();
  // The used length lies in the bytes the checksum covers, so it must be stored before the
  // checksum is computed.
  put16(page, h_used, static_cast<std::uint16_t>(used));
  put32(page, h_checksum, header_checksum(page, used));
  return used;
}

header_result decode_header(std::span<const std::byte> page, std::uint64_t file_size,
                            std::array<std::uint8_t, 4> collation) {
  // With 68 bytes present, the fixed fields read below stay inside the page.
  if (page.size() < h_directory || file_size < page_size)
    return fail(header_status::corrupt, "shorter than its header page");
  if (std::memcmp(page.data() + h_magic, magic, sizeof magic) != 0)
    return fail(header_status::corrupt, "not an index file of this program");
  // Tested ahead of the page size and the checksum, so a file of another format version is
  // reported as outdated rather than corrupt.
  if (get16(page, h_version) != version)
    return fail(header_status::outdated, "format version " + std::to_string(get16(page, h_version)));
  if (get16(page, h_page_size) != page_size || page.size() < page_size)
    return fail(header_status::corrupt, "page size " + std::to_string(get16(page, h_page_size)));
  std::size_t used = get16(page, h_used);
  // Both bounds are needed before the checksum: the lower one keeps its subtraction from wrapping,
  // the upper one keeps it inside the page.
  if (used < h_directory || used > page_size) return fail(header_status::corrupt, "bad header length");
  if (get32(page, h_checksum) != header_checksum(page, used))
    return fail(header_status::corrupt, "header checksum does not match");

  header_result r;
  index_header& h = r.header;
  h.space.page_count = get32(page, h_page_count);
  h.space.free_head = get32(page, h_free_head);
  h.space.free_count = get32(page, h_free_count);
  // Multiplied in 64 bits: 1,048,576 pages of 4096 bytes are 4,294,967,296 bytes, which 32 bits
  // would turn into 0.
  if (std::uint64_t{h.space.page_count} * page_size != file_size)
    return fail(header_status::corrupt, "file size " + std::to_string(file_size) + " for " +
                                            std::to_string(h.space.page_count) + " pages");
  // A free_head of 0 passes, as it means no free page. The count stays below the page count
  // because page 0 is never free: 5 pages allow at most 4 free ones.
  if (h.space.free_head >= h.space.page_count || h.space.free_count >= h.space.page_count)
    return fail(header_status::corrupt, "free list outside the file");
  for (std::size_t i = 0; i < 4; ++i) h.collation[i] = std::to_integer<std::uint8_t>(page[h_collation + i]);
  std::memcpy(h.signature.data(), page.data() + h_signature, signature_size);

  reader rd(page, used);
  std::size_t tags = get16(page, h_tag_count);
  // A tag count larger than the directory holds ends at the first read past `used`, not after that
  // many rounds.
  for (std::size_t i = 0; i < tags && rd.ok(); ++i) {
    tag_entry t;
    t.tree.root = rd.u32();
    t.tree.count = rd.u64();
    t.tree.height = rd.byte();
    t.def.descending = (rd.byte() & flag_descending) != 0;
    t.def.name = rd.name(max_name);
    std::size_t parts = rd.byte();
    // A read that failed earlier in the entry gives 0 parts and so is caught here too.
    if (parts == 0 || parts > max_parts) return fail(header_status::corrupt, "bad tag directory");
    for (std::size_t k = 0; k < parts && rd.ok(); ++k) {
      key_part p;
      std::uint8_t form = rd.byte();
      if (form > 1) return fail(header_status::corrupt, "bad key part form");
      p.form = form == 1 ? key_form::date_text : key_form::natural;
      p.field = rd.name(max_name);
      t.def.parts.push_back(std::move(p));
    }
    // Leaves before the range check, which would otherwise judge an entry that was only partly
    // read.
    if (!rd.ok()) break;
    // Root 0 is the header page, and page numbers end at page_count - 1: in a file of 5 pages,
    // roots 1 to 4 pass.
    if (t.tree.root == 0 || t.tree.root >= h.space.page_count || t.tree.height == 0 ||
        t.tree.height > max_height)
      return fail(header_status::corrupt, "tag " + t.def.name + " points outside the file");
    h.tags.push_back(std::move(t));
  }
  if (!rd.ok()) return fail(header_status::corrupt, "bad tag directory");
  // Checked last: a damaged file is reported as damaged, not as outdated.
  if (h.collation != collation) return fail(header_status::outdated, "keys of another collation version");
  r.status = header_status::ok;
  return r;
}

}  // namespace balnex::store
