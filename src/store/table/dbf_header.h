// The on-disk form of a dBASE-form table's header: the 32-byte file header
// and the 32-byte field descriptors. docs/dbf-format.md describes the
// format; every offset and code the engine uses is named here.
//
// Only table_format.cpp and the table code read these; everything else sees
// field_slot (field_def.h). Decoding never reads outside the span it gets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "routines/codepage.h"

namespace balnex::store::dbf {

constexpr std::size_t header_size = 32;
constexpr std::size_t descriptor_size = 32;
constexpr std::size_t backlink_size = 263;  // Visual FoxPro: path of the owning database container
constexpr std::size_t max_name_length = 10;
constexpr std::size_t max_record_length = 65535;

constexpr std::uint8_t header_terminator = 0x0D;
constexpr std::uint8_t end_of_file = 0x1A;
constexpr char active_mark = ' ';
constexpr char deleted_mark = '*';

// Byte 0 of the file.
namespace version {
constexpr std::uint8_t dbase3 = 0x03;       // dBASE III, FoxBASE+, FoxPro 2.x without memo
constexpr std::uint8_t dbase3_memo = 0x83;  // dBASE III with .dbt memo
constexpr std::uint8_t foxpro_memo = 0xF5;  // FoxPro 2.x with .fpt memo
constexpr std::uint8_t vfp = 0x30;          // Visual FoxPro
constexpr std::uint8_t vfp_autoinc = 0x31;  // Visual FoxPro with autoincrement fields
constexpr std::uint8_t vfp_varchar = 0x32;  // Visual FoxPro with varchar/varbinary fields
constexpr std::uint8_t dbase4_memo = 0x8B;  // dBASE IV with memo
}  // namespace version

// Offsets inside the 32-byte header.
namespace at {
constexpr std::size_t version = 0;
constexpr std::size_t update = 1;          // YY MM DD
constexpr std::size_t record_count = 4;    // uint32
constexpr std::size_t header_length = 8;   // uint16: offset of the first record
constexpr std::size_t record_length = 10;  // uint16, deletion flag included
constexpr std::size_t transaction = 14;
constexpr std::size_t encryption = 15;
constexpr std::size_t flags = 28;
constexpr std::size_t language = 29;
}  // namespace at

// Bits of header byte 28.
namespace table_flag {
constexpr std::uint8_t structural_cdx =
    0x01;  // never set by us: other tools would look for their index
constexpr std::uint8_t has_memo = 0x02;
constexpr std::uint8_t database_container = 0x04;
}  // namespace table_flag

// Header byte 29.
namespace language {
constexpr std::uint8_t cp1250 = 0xC8;
constexpr std::uint8_t cp852 = 0x64;
}  // namespace language

// Offsets inside a 32-byte field descriptor.
namespace field_at {
constexpr std::size_t name = 0;  // 11 bytes, NUL-padded
constexpr std::size_t type = 11;
constexpr std::size_t offset = 12;  // uint32; written by Visual FoxPro only
constexpr std::size_t length = 16;
constexpr std::size_t decimals = 17;
constexpr std::size_t flags = 18;
}  // namespace field_at

// Bits of descriptor byte 18, meaningful in Visual FoxPro tables only.
namespace field_flag {
constexpr std::uint8_t system = 0x01;
constexpr std::uint8_t nullable = 0x02;
constexpr std::uint8_t binary = 0x04;
constexpr std::uint8_t autoincrement = 0x0C;
}  // namespace field_flag

bool known_version(std::uint8_t v);
bool is_visual_foxpro(std::uint8_t v);

// The code page a language byte stands for: 0xC8 is 1250; 0x64 and the
// other Central European DOS marks (0x1F, 0x22, 0x23, 0x40, 0x87) are 852.
// Every other mark (0 = none given, Western pages, ...) is read as 1250:
// the program's tables are 1250, and a table without a mark from one of its
// own older writers is far more likely than a Western one.
code_page code_page_of(std::uint8_t language_byte);

struct header {
  std::uint8_t version = version::dbase3;
  std::uint8_t year = 0;  // year - 1900, as dBASE writes it
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint32_t record_count = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
  std::uint8_t flags = 0;
  std::uint8_t language = 0;
};

// Decodes the named fields and leaves the rest of the 32 bytes alone.
header decode_header(std::span<const std::byte, header_size> bytes);
void encode_header(const header& h, std::span<std::byte, header_size> bytes);

struct descriptor {
  std::string name;  // as stored, up to the first NUL
  char type = 'C';
  std::uint32_t offset = 0;
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  std::uint8_t flags = 0;
};

descriptor decode_descriptor(std::span<const std::byte, descriptor_size> bytes);
// Writes the named fields; the reserved bytes are left as they are, so a
// descriptor read from a file keeps them when written back.
void encode_descriptor(const descriptor& d, std::span<std::byte, descriptor_size> bytes);

// Little-endian helpers for the header and for I, Y, T fields.
inline std::uint32_t get_u32(const std::byte* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
inline std::uint16_t get_u16(const std::byte* p) {
  return static_cast<std::uint16_t>(std::uint16_t(p[0]) | std::uint16_t(p[1]) << 8);
}
inline void put_u32(std::byte* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::byte(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put_u16(std::byte* p, std::uint16_t v) {
  p[0] = std::byte(static_cast<std::uint8_t>(v));
  p[1] = std::byte(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace balnex::store::dbf
