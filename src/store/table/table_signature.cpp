/*
 * Packs a table's state into a 32-byte stamp and explains how two stamps differ.
 * make_table_signature hashes the layout and stores the hash, record count, file size, time and
 * form mark at fixed offsets; describe_signature_difference reads them back from the same offsets,
 * so the two must change together.
 */
#include "store/table/table_signature.h"
#include "store/file/little_endian.h"

#include <cstring>

namespace balnex::store {
namespace {

// FNV-1a, 64 bits: a change of any layout byte changes the hash.
class layout_hash {
 public:
  // The state carries over from call to call, so the order of the calls matters as much as the
  // bytes. The multiplication is meant to wrap at 64 bits.
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      value_ ^= p[i];
      value_ *= 0x100000001b3ULL;
    }
  }
  void add_number(std::uint64_t v) { add(&v, sizeof v); }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

void put_le(table_signature& s, std::size_t at, std::uint64_t v, int bytes) {
  // The prefix picks the pointer version of the enclosing namespace, which this function's own
  // name hides.
  store::put_le(s.data() + at, v, bytes);
}

std::uint64_t get_le(const table_signature& s, std::size_t at, int bytes) {
  return store::get_le(s.data() + at, bytes);
}

}  // namespace

table_signature make_table_signature(const table_layout& layout, std::uint32_t records,
                                     std::uint64_t file_size, std::int64_t mtime_ns) {
  layout_hash h;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const field_slot& f = layout.fields[i];
    // The upper-case name is hashed, so a difference in letter case alone does not make an index
    // stale. upper_names must match fields index by index, as finish leaves it.
    h.add(layout.upper_names[i].data(), layout.upper_names[i].size());
    h.add_number(static_cast<std::uint64_t>(static_cast<unsigned char>(f.def.type)));
    h.add_number(static_cast<std::uint64_t>(f.def.width));
    h.add_number(static_cast<std::uint64_t>(f.def.decimals));
    h.add_number(static_cast<std::uint64_t>(f.offset));
  }
  h.add_number(layout.header_length());
  h.add_number(layout.record_length());
  h.add_number(layout.head.version);
  h.add_number(static_cast<std::uint64_t>(layout.page));

  table_signature s{};
  put_le(s, 0, h.value(), 8);
  put_le(s, 8, records, 4);
  put_le(s, 12, file_size, 8);
  // The signed time is stored by its bit pattern and compared only for equality, never for earlier
  // or later.
  put_le(s, 20, static_cast<std::uint64_t>(mtime_ns), 8);
  std::memcpy(s.data() + 28, "TSG1", 4);
  return s;
}

// After a flush the pager's size is the file's, and the table knows the
// time while it holds its append lock: no need to ask the file system.
table_signature current_table_signature(vfs&, table& t) {
  return make_table_signature(t.layout(), t.record_count_with_deleted(), t.pages().size(),
                              t.file_mtime_ns());
}

std::string describe_signature_difference(const table_signature& stored,
                                          const table_signature& now) {
  // Checked first, because without the mark the other bytes cannot be read as these values.
  if (std::memcmp(stored.data() + 28, "TSG1", 4) != 0) return "the index holds no table stamp";
  if (get_le(stored, 0, 8) != get_le(now, 0, 8))
    return "the table's fields differ from those indexed";
  auto changed = [&](const char* what, std::size_t at, std::size_t bytes) {
    return std::string(what) + " " + std::to_string(get_le(now, at, bytes)) + ", indexed " +
           std::to_string(get_le(stored, at, bytes));
  };
  // The count comes before the size because an added record changes both, and the count says more:
  // "record count 120, indexed 118". The time comes last, for a write that left everything else
  // equal.
  if (get_le(stored, 8, 4) != get_le(now, 8, 4)) return changed("record count", 8, 4);
  if (get_le(stored, 12, 8) != get_le(now, 12, 8)) return changed("file size", 12, 8);
  if (get_le(stored, 20, 8) != get_le(now, 20, 8)) return "the table was written after the index";
  return "no difference";
}

}  // namespace balnex::store
