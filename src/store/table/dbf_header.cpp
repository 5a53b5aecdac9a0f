/*
 * Moves values between the raw 32-byte blocks of a table file and plain structs, each at its named
 * offset. Numbers wider than a byte go through the little-endian helpers, so the result does not
 * depend on the machine's byte order. Decoding takes values as they stand, without checking them
 * against each other or against the file; the version test is a separate call. Encoding overwrites
 * just the bytes the struct covers.
 */
#include "store/table/dbf_header.h"

#include <algorithm>
#include <cstring>

namespace balnex::store::dbf {

bool known_version(std::uint8_t v) {
  switch (v) {
    case version::dbase3:
    case version::dbase3_memo:
    case version::foxpro_memo:
    case version::vfp:
    case version::vfp_autoinc:
    case version::vfp_varchar:
    case version::dbase4_memo:
      return true;
    default:
      return false;
  }
}

bool is_visual_foxpro(std::uint8_t v) {
  return v == version::vfp || v == version::vfp_autoinc || v == version::vfp_varchar;
}

code_page code_page_of(std::uint8_t language_byte) {
  switch (language_byte) {
    case 0x64:
    case 0x1F:
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x87:
      return code_page::cp852;
    default:
      return code_page::cp1250;
  }
}

header decode_header(std::span<const std::byte, header_size> b) {
  header h;
  h.version = static_cast<std::uint8_t>(b[at::version]);
  h.year = static_cast<std::uint8_t>(b[at::update]);
  h.month = static_cast<std::uint8_t>(b[at::update + 1]);
  h.day = static_cast<std::uint8_t>(b[at::update + 2]);
  h.record_count = get_u32(b.data() + at::record_count);
  h.header_length = get_u16(b.data() + at::header_length);
  h.record_length = get_u16(b.data() + at::record_length);
  h.flags = static_cast<std::uint8_t>(b[at::flags]);
  h.language = static_cast<std::uint8_t>(b[at::language]);
  return h;
}

// Bytes outside the named fields, such as the transaction and encryption marks, keep what `b`
// held. Fill `b` from the file to preserve them, or clear it first for a new table.
void encode_header(const header& h, std::span<std::byte, header_size> b) {
  b[at::version] = std::byte{h.version};
  b[at::update] = std::byte{h.year};
  b[at::update + 1] = std::byte{h.month};
  b[at::update + 2] = std::byte{h.day};
  put_u32(b.data() + at::record_count, h.record_count);
  put_u16(b.data() + at::header_length, h.header_length);
  put_u16(b.data() + at::record_length, h.record_length);
  b[at::flags] = std::byte{h.flags};
  b[at::language] = std::byte{h.language};
}

descriptor decode_descriptor(std::span<const std::byte, descriptor_size> b) {
  descriptor d;
  const char* name = reinterpret_cast<const char*>(b.data() + field_at::name);
  // The limit of 11 bytes keeps the scan out of the type byte when a damaged name has no NUL; such
  // a name comes back 11 characters long.
  d.name.assign(name, strnlen(name, max_name_length + 1));
  d.type = static_cast<char>(b[field_at::type]);
  d.offset = get_u32(b.data() + field_at::offset);
  d.length = static_cast<std::uint8_t>(b[field_at::length]);
  d.decimals = static_cast<std::uint8_t>(b[field_at::decimals]);
  d.flags = static_cast<std::uint8_t>(b[field_at::flags]);
  return d;
}

void encode_descriptor(const descriptor& d, std::span<std::byte, descriptor_size> b) {
  // All 11 bytes are cleared before at most 10 are copied, so a NUL always follows the name and no
  // tail of a longer old name survives.
  std::memset(b.data() + field_at::name, 0, max_name_length + 1);
  std::memcpy(b.data() + field_at::name, d.name.data(), std::min(d.name.size(), max_name_length));
  b[field_at::type] = std::byte(static_cast<unsigned char>(d.type));
  put_u32(b.data() + field_at::offset, d.offset);
  b[field_at::length] = std::byte{d.length};
  b[field_at::decimals] = std::byte{d.decimals};
  b[field_at::flags] = std::byte{d.flags};
}

}  // namespace balnex::store::dbf
