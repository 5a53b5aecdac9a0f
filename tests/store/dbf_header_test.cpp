/*
 * Checks that DBF table headers survive being read and written: the 32-byte file header, the
 * 32-byte field descriptors, and whole layouts made by derive_layout and read back by
 * parse_layout. Each writer is paired with its reader, and buffers are filled with marker bytes
 * beforehand, so a write outside a field's own bytes shows up. The version and language bytes are
 * checked against fixed lists. The layout test first builds a table from nothing, then adds a
 * column to an existing Visual FoxPro one.
 */
#include "store/table/dbf_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/store_test_support.h"
#include "store/table/table_format.h"

namespace balnex::store {
namespace {

TEST(dbf_header, header_and_descriptor_round_trip_and_keep_other_bytes) {
  std::array<std::byte, 32> raw;
  // Each byte is 0xA0 plus its position, so a decoded value tells where it was read and in what
  // byte order: record_count 0xA7A6A5A4 is bytes 4 to 7, lowest first.
  for (std::size_t i = 0; i < raw.size(); ++i)
    raw[i] = std::byte(static_cast<unsigned char>(0xA0 + i));
  const dbf::header h = dbf::decode_header(raw);
  EXPECT_EQ(h.version, 0xA0);
  EXPECT_EQ(h.record_count, 0xA7A6A5A4u);
  EXPECT_EQ(h.header_length, 0xA9A8);
  EXPECT_EQ(h.record_length, 0xABAA);
  EXPECT_EQ(h.flags, 0xBC);
  EXPECT_EQ(h.language, 0xBD);
  // Starts from the original bytes because encode_header fills in its own fields and leaves the
  // others as it finds them.
  auto copy = raw;
  dbf::encode_header(h, copy);
  EXPECT_EQ(copy, raw);  // reserved bytes survive

  dbf::descriptor d{"_NullFlags", '0', 0x01020304, 2, 0, dbf::field_flag::system};
  std::array<std::byte, 32> bytes{};
  // A marker in a byte that belongs to none of the descriptor's fields; encoding must leave it
  // alone.
  bytes[20] = std::byte{0x77};
  dbf::encode_descriptor(d, bytes);
  const auto back = dbf::decode_descriptor(bytes);
  EXPECT_EQ(back.name, "_NullFlags");
  EXPECT_EQ(back.type, '0');
  EXPECT_EQ(back.offset, 0x01020304u);
  EXPECT_EQ(back.length, 2);
  EXPECT_EQ(back.flags, dbf::field_flag::system);
  EXPECT_EQ(bytes[20], std::byte{0x77});
  // An 11-byte name without a terminating NUL is cut at 11, never read beyond.
  std::memset(bytes.data(), 'A', 11);
  EXPECT_EQ(dbf::decode_descriptor(bytes).name, "AAAAAAAAAAA");
}

TEST(dbf_header, versions_and_code_pages) {
  for (int v : {0x03, 0x83, 0xF5, 0x30, 0x31, 0x32, 0x8B})
    EXPECT_TRUE(dbf::known_version(static_cast<std::uint8_t>(v)));
  for (int v : {0x00, 0x02, 0x04, 0x7B, 0xFB, 0xFF})
    EXPECT_FALSE(dbf::known_version(static_cast<std::uint8_t>(v)));
  EXPECT_TRUE(dbf::is_visual_foxpro(0x31));
  EXPECT_FALSE(dbf::is_visual_foxpro(0xF5));
  for (int l : {0x64, 0x1F, 0x22, 0x23, 0x40, 0x87})
    EXPECT_EQ(dbf::code_page_of(static_cast<std::uint8_t>(l)), code_page::cp852);
  // A zero language byte gets cp1250 as well, so such a table still has a code page.
  for (int l : {0xC8, 0x00, 0x01, 0x03, 0x57})
    EXPECT_EQ(dbf::code_page_of(static_cast<std::uint8_t>(l)), code_page::cp1250);
}

// A layout we derive parses back to the same fields; a Visual FoxPro base
// keeps its backlink, flags and system field when a column is added.
TEST(dbf_header, derived_layouts_parse_back) {
  const std::vector<field_def> defs = {{"cikk", field_type::character, 9, 0},
                                       {"far", field_type::numeric, 12, 2},
                                       {"erv", field_type::date, 8, 0}};
  const table_layout made = derive_layout(nullptr, defs, {}, "x.dbf");
  std::vector<std::byte> file = made.header_bytes;
  // The end-of-file mark; header plus mark make a complete table without records.
  file.push_back(std::byte{0x1A});
  const table_layout parsed = parse_layout(file, file.size(), "x.dbf");
  ASSERT_EQ(parsed.fields.size(), 3u);
  EXPECT_EQ(parsed.fields[1].def.name, "FAR");
  // Offsets count from the delete mark at byte 0: 1 + 9 for CIKK puts FAR at 10, and 1 + 9 + 12 +
  // 8 makes the record 30 long.
  EXPECT_EQ(parsed.fields[1].offset, 10);
  EXPECT_EQ(parsed.fields[1].def.decimals, 2);
  EXPECT_EQ(parsed.record_length(), 30u);
  EXPECT_EQ(parsed.header_bytes, made.header_bytes);

  testing::dbf_image vfp;
  vfp.version = 0x30;
  vfp.flags = dbf::table_flag::structural_cdx | dbf::table_flag::has_memo;
  vfp.fields = {
      {"NEV", 'C', 5}, {"MEGJ", 'M', 4}, {"_NullFlags", '0', 1, 0, dbf::field_flag::system}};
  std::string bytes = vfp.bytes();
  // Header, three descriptors and the terminator byte take 129 bytes, so this is the first byte of
  // the backlink area.
  bytes[32 + 3 * 32 + 1] = 'X';  // a backlink that must survive
  auto raw = testing::to_bytes(bytes);
  const table_layout base = parse_layout(raw, raw.size(), "v.dbf");
  std::vector<field_def> more = {base.fields[0].def,
                                 base.fields[1].def,
                                 {"uj", field_type::numeric, 4, 0},
                                 base.fields[2].def};
  // For each new column, the index of the base field it comes from, or nullopt if it has none. UJ
  // goes in before _NullFlags, so the system field moves from index 2 to 3 and stays last.
  std::vector<std::optional<std::size_t>> source = {0, 1, std::nullopt, 2};
  const table_layout grown = derive_layout(&base, more, source, "v.dbf");
  std::vector<std::byte> grown_file = grown.header_bytes;
  const table_layout again = parse_layout(grown_file, grown_file.size(), "v.dbf");
  ASSERT_EQ(again.fields.size(), 4u);
  EXPECT_EQ(again.fields[3].def.name, "_NullFlags");
  EXPECT_EQ(again.field_flags[3], dbf::field_flag::system);
  EXPECT_EQ(again.fields[3].offset, 1 + 5 + 4 + 4);
  EXPECT_EQ(again.head.flags, dbf::table_flag::has_memo);  // structural index bit cleared
  // The fourth descriptor makes the header 32 + 128 + 1 + 263 = 424 bytes and moves the backlink
  // from byte 129 to 161, where the X is looked for next.
  EXPECT_EQ(again.header_length(), 32u + 4 * 32 + 1 + 263);
  EXPECT_EQ(static_cast<char>(grown_file[32 + 4 * 32 + 1]), 'X');
}

}  // namespace
}  // namespace balnex::store
