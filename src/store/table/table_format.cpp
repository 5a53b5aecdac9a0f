/*
 * Builds a table_layout in one of two ways: parse_layout decodes and checks an existing header,
 * derive_layout composes a new one from field definitions, with or without a base table. Both end
 * in finish, which fills the members that follow from the fields and the head. A reader passes the
 * first bytes to declared_header_length, reads that much, calls parse_layout and then
 * check_record_count, which relies on the sizes already checked. Faults in a file are thrown as
 * store_error, faults in definitions as std::invalid_argument.
 */
#include "store/table/table_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "store/file/vfs.h"

namespace balnex::store {

namespace {

// Searched by parse_layout for every field and by derive_layout for new or changed ones, so a type
// missing here can be neither read nor made.
constexpr std::string_view known_types = "CNFDLMGBIYT0VQPW@+O";

std::string hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

[[noreturn]] void corrupt(const std::string& file, const std::string& what) {
  throw store_error(file + ": not a readable table: " + what);
}

// Folds only a to z, independent of locale, and leaves accented code-page bytes alone.
// table_layout::find folds the same way in its own buffer; if the two differed, lookups would miss
// stored names.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The width a type must have, 0 when any width is allowed.
int fixed_width(char type, bool vfp) {
  switch (type) {
    case 'D':
    case 'Y':
    case 'T':
      return 8;
    case 'L':
      return 1;
    case 'I':
      return 4;
    case 'B':
      // Outside Visual FoxPro a B field is a memo block number, so its width is left to the memo
      // check in derive_layout.
      return vfp ? 8 : 0;
    default:
      return 0;
  }
}

// Empty value bytes: blanks for the text-coded types, zeros for binary ones.
char blank_byte(char type, int width) {
  switch (type) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'V':
      return ' ';
    case 'M':
    case 'G':
    case 'B':
    case 'P':
      return width == 10 ? ' ' : '\0';  // dBASE/FoxPro 2 block numbers are text, VFP's binary
    default:
      return '\0';
  }
}

// Needs fields and head complete, with every field inside the record length: the fill below writes
// at offset + width without a check of its own. Both callers prove that before they call.
void finish(table_layout& l) {
  l.upper_names.clear();
  l.blank_record.assign(l.record_length(), ' ');
  for (const auto& f : l.fields) {
    l.upper_names.push_back(upper(f.def.name));
    std::fill_n(l.blank_record.begin() + f.offset, f.def.width,
                blank_byte(static_cast<char>(f.def.type), f.def.width));
  }
  // Byte 0 of a record is the deletion flag; the fields start at offset 1, so the fills above
  // never touch it.
  l.blank_record[0] = dbf::active_mark;
  l.page = dbf::code_page_of(l.head.language);
}

}  // namespace

std::optional<std::size_t> table_layout::find(std::string_view name) const {
  // The length test keeps the copy inside buf, which holds one byte more than the longest name
  // allowed for a new field. A longer name cannot match, so it counts as not found.
  if (name.empty() || name.size() > dbf::max_name_length + 1) return std::nullopt;
  char buf[dbf::max_name_length + 1];
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    buf[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::string_view key(buf, name.size());
  // The first match wins: in a foreign table with a doubled name, the later field can be reached
  // only by its index.
  for (std::size_t i = 0; i < upper_names.size(); ++i)
    if (upper_names[i] == key) return i;
  return std::nullopt;
}

bool is_memo_field(const field_def& f) {
  switch (static_cast<char>(f.type)) {
    case 'M':
    case 'G':
    case 'P':  // picture
    case 'W':  // blob
      return true;
    case 'B':
      return f.width == 10;  // dBASE's binary memo; Visual FoxPro's B is an 8-byte double
    default:
      return false;
  }
}

bool has_memo_fields(const table_layout& l) {
  return std::any_of(l.fields.begin(), l.fields.end(),
                     [](const field_slot& f) { return is_memo_field(f.def); });
}

std::uint32_t declared_header_length(std::span<const std::byte> first) {
  // A result of 0 is below any length parse_layout accepts, so a file this short is refused there
  // and not here.
  if (first.size() < dbf::header_size) return 0;
  return dbf::get_u16(first.data() + dbf::at::header_length);
}

// The checks run in an order where each makes the next read possible: sizes before decoding,
// version before the type rules that depend on it, header length before the walk over the
// descriptors.
table_layout parse_layout(std::span<const std::byte> region, std::uint64_t file_size,
                          const std::string& file) {
  if (file_size < dbf::header_size || region.size() < dbf::header_size)
    corrupt(file,
            "the file is shorter than a table header (" + std::to_string(file_size) + " bytes)");
  table_layout l;
  l.file = file;
  l.head = dbf::decode_header(region.first<dbf::header_size>());
  const auto& h = l.head;
  if (!dbf::known_version(h.version)) corrupt(file, "unknown version byte " + hex(h.version));
  const bool vfp = dbf::is_visual_foxpro(h.version);
  // The least length is 64, the header plus one descriptor. The terminator is not demanded,
  // because the walk below also stops where the header ends.
  if (h.header_length < dbf::header_size + dbf::descriptor_size)
    corrupt(file, "header length " + std::to_string(h.header_length) +
                      " leaves no room for a field descriptor");
  if (h.header_length > file_size || region.size() < h.header_length)
    corrupt(file, "the file ends inside its header (header length " +
                      std::to_string(h.header_length) + ", file size " + std::to_string(file_size) +
                      ")");
  // The raw bytes are kept as well as the decoded values, because derive_layout copies descriptors
  // and everything after them from here when this table is the base.
  l.header_bytes.assign(region.begin(), region.begin() + h.header_length);

  // Starts at 1 to leave room for the deletion flag. From here on it is the place of the next
  // field, and after the loop the record length the fields need.
  std::uint32_t offset = 1;
  for (std::size_t pos = dbf::header_size; pos + dbf::descriptor_size <= h.header_length &&
                                           region[pos] != std::byte{dbf::header_terminator};
       pos += dbf::descriptor_size) {
    auto d = dbf::decode_descriptor(region.subspan(pos).first<dbf::descriptor_size>());
    const std::string label = "field " + std::to_string(l.fields.size() + 1) +
                              (d.name.empty() ? std::string() : " (" + d.name + ")");
    if (d.name.empty()) corrupt(file, label + " has no name");
    if (known_types.find(d.type) == std::string_view::npos)
      corrupt(file, label + " has unknown type " + hex(static_cast<unsigned char>(d.type)));
    int width = d.length;
    int decimals = d.decimals;
    // A length byte of 44 with a decimals byte of 1 gives 44 + 256 = 300 characters and no
    // decimals. derive_layout splits the width the same way when it writes.
    if (d.type == 'C') {  // long text fields keep the high byte of the width in the decimals
      width += 256 * decimals;
      decimals = 0;
    }
    if (width == 0) corrupt(file, label + " has width 0");
    if (int w = fixed_width(d.type, vfp); w != 0 && width != w)
      corrupt(file, label + " of type " + d.type + " has width " + std::to_string(width) +
                        " instead of " + std::to_string(w));
    // Only Visual FoxPro's stored offsets are held against the running sum; for other versions the
    // sum alone places the fields. Both branches refuse the file and differ only in the message.
    // The sum is taken in 64 bits so that a huge stored offset cannot wrap.
    if (vfp && d.offset != offset) {
      if (std::uint64_t{d.offset} + width > h.record_length)
        corrupt(file, label + " lies at offset " + std::to_string(d.offset) +
                          ", beyond the record length " + std::to_string(h.record_length));
      corrupt(file, label + " lies at offset " + std::to_string(d.offset) +
                        " but the fields before it end at " + std::to_string(offset));
    }
    field_slot slot;
    slot.def.name = d.name;
    slot.def.type = static_cast<field_type>(d.type);
    slot.def.width = width;
    slot.def.decimals = decimals;
    slot.offset = static_cast<int>(offset);
    l.fields.push_back(std::move(slot));
    // field_flags runs parallel to fields, as upper_names does after finish; derive_layout reads
    // both lists with one index.
    l.field_flags.push_back(d.flags);
    offset += static_cast<std::uint32_t>(width);
    // A sum this large can no longer equal the 16-bit record length, so the comparison after the
    // loop is certain to refuse it.
    if (offset > dbf::max_record_length + 1) break;  // reported just below
  }
  if (l.fields.empty()) corrupt(file, "the header holds no field descriptors");
  // Equality is required, not just a fit: widths 10 and 5 need exactly 1 + 10 + 5 = 16. With at
  // least one field of width 1 or more, the record length is also at least 2, which makes the
  // division in check_record_count possible.
  if (offset != h.record_length)
    corrupt(file, "record length " + std::to_string(h.record_length) +
                      " disagrees with the fields, which need " + std::to_string(offset));
  finish(l);
  return l;
}

// source_of[i] belongs to defs[i] and must be a valid index into base->fields; an empty entry, or
// one past the end of a shorter span, means a new field. The order of defs becomes the order in
// the file, so fields can be moved, dropped and added in one call.
table_layout derive_layout(const table_layout* base, std::span<const field_def> defs,
                           std::span<const std::optional<std::size_t>> source_of,
                           const std::string& file, table_kind kind) {
  if (defs.empty()) throw std::invalid_argument(file + ": a table needs at least one field");
  table_layout l;
  l.file = file;
  std::vector<std::byte> tail{std::byte{dbf::header_terminator}};
  if (base) {
    l.head = base->head;
    l.head.flags = static_cast<std::uint8_t>(l.head.flags & ~dbf::table_flag::structural_cdx);
    // With three fields the descriptors end at 32 + 3 * 32 = 128; the rest of the header is
    // carried over as it stands.
    std::size_t end = dbf::header_size + base->descriptor_count() * dbf::descriptor_size;
    tail.assign(base->header_bytes.begin() + static_cast<std::ptrdiff_t>(end),
                base->header_bytes.end());
    // A base header that ends right after its last descriptor has no tail, which parse_layout
    // accepts; the new header gets a terminator all the same.
    if (tail.empty()) tail.push_back(std::byte{dbf::header_terminator});
  } else {
    const bool memo =
        std::any_of(defs.begin(), defs.end(), [](const field_def& f) { return is_memo_field(f); });
    l.head.language = dbf::language::cp1250;
    l.head.flags = 0;
    switch (kind) {
      case table_kind::dbase3:
        l.head.version = memo ? dbf::version::dbase3_memo : dbf::version::dbase3;
        break;
      case table_kind::foxpro2:
        l.head.version = memo ? dbf::version::foxpro_memo : dbf::version::dbase3;
        break;
      case table_kind::visual_foxpro:
        l.head.version = dbf::version::vfp;
        if (memo) l.head.flags = dbf::table_flag::has_memo;
        tail.resize(1 + dbf::backlink_size, std::byte{0});  // a free table: no container
        break;
    }
  }
  // Taken from the version and not from kind, which says nothing when there is a base.
  const bool vfp = dbf::is_visual_foxpro(l.head.version);
  std::size_t header_length = dbf::header_size + defs.size() * dbf::descriptor_size + tail.size();
  // The header stores its own length in 16 bits. With a one-byte tail 2046 fields still fit (65505
  // bytes), while 2047 would need 65537.
  if (header_length > 0xFFFF) throw std::invalid_argument(file + ": too many fields");
  l.header_bytes.assign(header_length, std::byte{0});

  std::uint32_t offset = 1;
  std::vector<std::string> seen;  // the kept names, then each new one
  // All kept names are gathered before any new field is looked at, so a new field is also refused
  // when the kept one of the same name comes after it.
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (base && source_of.size() > i && source_of[i])
      seen.push_back(upper(base->fields[*source_of[i]].def.name));
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const field_def& f = defs[i];
    const char type = static_cast<char>(f.type);
    const bool kept = base && source_of.size() > i && source_of[i];
    const field_def* old = kept ? &base->fields[*source_of[i]].def : nullptr;
    // A kept field keeps its name as stored (Visual FoxPro's _NullFlags);
    // only a new one must follow the rules for names.
    const std::string name = kept ? old->name : upper(f.name);
    const std::string label = file + ": field " + (name.empty() ? std::to_string(i + 1) : name);
    if (!kept &&
        (name.empty() || name.size() > dbf::max_name_length ||
         name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos ||
         (name[0] >= '0' && name[0] <= '9')))
      throw std::invalid_argument(label + ": a name is 1 to 10 letters, digits or _");
    // Kept fields are not checked against each other: a foreign table with
    // a doubled name must still pack.
    if (!kept) {
      if (std::find(seen.begin(), seen.end(), name) != seen.end())
        throw std::invalid_argument(label + ": the name is used twice");
      seen.push_back(name);
    }
    if (kept && old->type != f.type)
      throw std::invalid_argument(label + ": a kept field keeps its type");
    // A kept field of unchanged width and decimals skips these checks, so a foreign table with
    // unusual fields can still be rewritten. Once its shape changes, it is checked like a new one.
    if (!kept || old->width != f.width || old->decimals != f.decimals) {
      if (known_types.find(type) == std::string_view::npos)
        throw std::invalid_argument(label + ": unknown type");
      // Text wider than 254 (the width's high byte in the decimals) is only
      // carried along from a table that already has it; others cannot read it.
      const int max_width = type == 'C'                  ? (kept && old->width > 254 ? 65000 : 254)
                            : type == 'N' || type == 'F' ? 20
                                                         : 255;
      if (f.width < 1 || f.width > max_width)
        throw std::invalid_argument(label + ": width " + std::to_string(f.width) +
                                    " is out of range");
      if (int w = fixed_width(type, vfp); w != 0 && f.width != w)
        throw std::invalid_argument(label + ": type " + type + " needs width " + std::to_string(w));
      // A memo block number is 10 digits, or a 4-byte number in Visual FoxPro.
      if (is_memo_field(f) && f.width != (vfp ? 4 : 10))
        throw std::invalid_argument(label + ": a memo field of this table is " +
                                    (vfp ? "4" : "10") + " wide");
      bool numeric = type == 'N' || type == 'F';
      // A number with decimals needs room for the point and one digit before it: width 5 allows at
      // most 3, as in 9.999.
      if (f.decimals < 0 || (!numeric && f.decimals != 0) ||
          (numeric && f.decimals > 0 && f.decimals > f.width - 2))
        throw std::invalid_argument(label + ": " + std::to_string(f.decimals) +
                                    " decimals do not fit width " + std::to_string(f.width));
    }

    auto bytes = std::span(l.header_bytes)
                     .subspan(dbf::header_size + i * dbf::descriptor_size)
                     .first<dbf::descriptor_size>();
    dbf::descriptor d;
    if (kept) {
      std::size_t j = *source_of[i];
      // The old descriptor must be in place before the lines below, which read its stored offset
      // back from these same bytes.
      std::copy_n(base->header_bytes.begin() +
                      static_cast<std::ptrdiff_t>(dbf::header_size + j * dbf::descriptor_size),
                  dbf::descriptor_size, bytes.begin());
      d.flags = base->field_flags[j];
    }
    d.name = name;
    d.type = type;
    d.offset = offset;
    // Outside Visual FoxPro the offset bytes are the writer's own business:
    // a field that stays in place keeps them, so a pack changes no descriptor.
    if (kept && !vfp && base->fields[*source_of[i]].offset == static_cast<int>(offset))
      d.offset = dbf::get_u32(bytes.data() + dbf::field_at::offset);
    // The reverse of the reading in parse_layout: a text width of 300 is stored as 44 here and as
    // 1 in the decimals byte.
    d.length = static_cast<std::uint8_t>(f.width & 0xFF);
    d.decimals = static_cast<std::uint8_t>(type == 'C' ? f.width >> 8 : f.decimals);
    dbf::encode_descriptor(d, bytes);

    field_slot slot{f, static_cast<int>(offset)};
    slot.def.name = name;
    l.fields.push_back(std::move(slot));
    l.field_flags.push_back(d.flags);
    offset += static_cast<std::uint32_t>(f.width);
  }
  // Must come before the casts to 16 bits below, which would silently cut a longer record length.
  if (offset > dbf::max_record_length)
    throw std::invalid_argument(file + ": the record would be longer than 65535 bytes");
  std::copy(tail.begin(), tail.end(),
            l.header_bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
  l.head.header_length = static_cast<std::uint16_t>(header_length);
  l.head.record_length = static_cast<std::uint16_t>(offset);
  // With a base, the copied head still carries that table's count; the new header describes a
  // table with no records yet.
  l.head.record_count = 0;
  // Encoded last, when version, flags, lengths and count are final, so that header_bytes and head
  // agree.
  dbf::encode_header(l.head, std::span(l.header_bytes).first<dbf::header_size>());
  finish(l);
  return l;
}

record_count_check check_record_count(const table_layout& layout, std::uint64_t file_size,
                                      std::byte last_byte,
                                      const std::function<std::byte(std::uint32_t)>& flag_of) {
  record_count_check c;
  c.header_count = layout.head.record_count;
  const std::uint64_t data = file_size - layout.header_length();  // parse_layout checked the order
  // Capped because record numbers are 32 bits wide; the cap also keeps ++n below from wrapping.
  const std::uint64_t whole = std::min<std::uint64_t>(data / layout.record_length(), UINT32_MAX);
  // Take a header of 97 bytes, records of 16, a count of 3 and a file of 178 bytes. The data is 81
  // bytes, so whole is 5 and n starts at 3. If records 4 and 5 begin with a flag, n becomes 5 and
  // one byte is left, which is no cut byte if it is the end-of-file mark.
  std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, c.header_count));
  while (n < whole) {
    const std::byte flag = flag_of(n + 1);
    if (flag != std::byte{dbf::active_mark} && flag != std::byte{dbf::deleted_mark}) break;
    ++n;
  }
  c.records_in_file = n;
  std::uint64_t rest = data - std::uint64_t{n} * layout.record_length();
  // Only one byte is forgiven, and only at the very end of the file; whatever else follows the
  // last record is reported as cut.
  if (rest > 0 && last_byte == std::byte{dbf::end_of_file}) --rest;
  c.cut_bytes = rest;
  return c;
}

}  // namespace balnex::store
