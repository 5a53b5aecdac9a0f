/*
 * Turns the raw bytes of a catalogue into a map from message to translation. read loads the whole
 * file and hands it to parse, which settles the byte order first, because the numbers after the
 * magic are decoded by it, then walks the two string tables in step. The strings met on the way
 * are views into the byte buffer, so the map stores copies and find needs nothing but the map.
 */
#include "maintenance/template/mo_catalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace balnex::maintenance {
namespace {

constexpr std::uint32_t magic = 0x950412de;
constexpr std::uint32_t magic_swapped = 0xde120495;

class reader {
 public:
  reader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(name_ + ": not a message catalogue (" + what + ")");
  }

  std::uint32_t u32(std::uint64_t offset) const {
    if (offset + 4 > bytes_.size()) fail("cut short");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      // Builds the value from its highest byte down. With big_ false the bytes DE 12 04 95 are
      // taken from the last to the first and give 0x950412de; with big_ true they are taken in
      // file order.
      const auto b = static_cast<std::uint8_t>(bytes_[offset + (big_ ? i : 3 - i)]);
      v = (v << 8) | b;
    }
    return v;
  }

  void read_byte_order() {
    big_ = false;
    const std::uint32_t m = u32(0);
    if (m == magic) return;
    if (m != magic_swapped) fail("wrong magic number");
    big_ = true;
  }

  // The string of entry `index` of the table at `table`.
  std::string_view string_at(std::uint32_t table, std::uint32_t index) const {
    // Computed in 64 bits, so a huge table offset or index cannot wrap round and pass the length
    // check in u32.
    const std::uint64_t entry = std::uint64_t{table} + std::uint64_t{index} * 8;
    const std::uint32_t length = u32(entry);
    const std::uint32_t offset = u32(entry + 4);
    if (std::uint64_t{offset} + length > bytes_.size()) fail("string outside the file");
    return bytes_.substr(offset, length);
  }

 private:
  std::string_view bytes_;
  const std::string& name_;
  bool big_ = false;
};

// The part before the first NUL: the singular of a plural entry.
std::string_view first_form(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

mo_catalogue mo_catalogue::read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be opened");
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error(path.string() + ": cannot be read");
  return parse(bytes, path.string());
}

mo_catalogue mo_catalogue::parse(std::string_view bytes, const std::string& name) {
  reader r(bytes, name);
  r.read_byte_order();
  const std::uint32_t count = r.u32(8);
  const std::uint32_t originals = r.u32(12);
  const std::uint32_t translations = r.u32(16);
  // Each message needs 8 bytes in a table, so a larger count is refused here before the loop
  // starts.
  if (std::uint64_t{count} * 8 > bytes.size()) r.fail("message count beyond the file");

  mo_catalogue result;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view id = first_form(r.string_at(originals, i));
    const std::string_view text = first_form(r.string_at(translations, i));
    // The header entry has an empty id, and \x04 separates a context from its message. For a
    // repeated id emplace keeps the first translation.
    if (id.empty() || text.empty() || id.find('\x04') != std::string_view::npos) continue;
    result.messages_.emplace(std::string(id), std::string(text));
  }
  return result;
}

std::optional<std::string> mo_catalogue::find(std::string_view msgid) const {
  const auto it = messages_.find(std::string(msgid));
  if (it == messages_.end()) return std::nullopt;
  return it->second;
}

}  // namespace balnex::maintenance
