// FoxPro 2.x and Visual FoxPro tables built byte by byte: they open, their
// records are deleted, recalled and packed, the memo file beside them is
// never touched, and each memo pointer moves with its record.
#include <gtest/gtest.h>

#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/table/table.h"

namespace balnex::store {
namespace {

using testing::dbf_image;
using testing::fpt_file;
using testing::le32;
using testing::test_options;
using testing::to_bytes;
using testing::to_string;

// Low half first. The shift is done on the unsigned value, so a negative amount keeps its two's
// complement bytes: -5 gives FB FF FF FF and then FF FF FF FF.
std::string le64(std::int64_t v) {
  return le32(static_cast<std::uint32_t>(v)) +
         le32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

TEST(foreign_formats, foxpro2_table_with_memo_packs_without_touching_the_fpt) {
  memory_vfs fs;
  dbf_image img;
  img.version = 0xF5;
  img.language = 0x64;  // 852
  img.flags = 0x02;
  img.fields = {{"NEV", 'C', 8}, {"MEGJ", 'M', 10}, {"ERTEK", 'F', 10, 3}};
  // Each record is a deletion flag and then the fields padded to their full widths, 1 + 8 + 10 +
  // 10 = 29 bytes. One character too few would shift every field after it. The memo pointers 8, 9
  // and 10 are right-aligned digits.
  img.records = {std::string(" ") + "Anna    " + "         8" + "     1.250",
                 std::string(" ") + "B\x82la    " + "         9" + "    -2.000",
                 std::string(" ") + "Csaba   " + "        10" + "          "};
  const std::string memo = fpt_file({"első", "második", "harmadik"});
  fs.put_file("f.dbf", to_bytes(img.bytes()));
  fs.put_file("f.fpt", to_bytes(memo));

  table t = table::open(fs, "f.dbf", test_options());
  EXPECT_EQ(t.page(), code_page::cp852);
  EXPECT_EQ(t.record(2).text_trimmed("nev"), "Béla");
  EXPECT_EQ(t.record(1).number("ertek"), Decimal::parse("1.25"));
  EXPECT_EQ(t.record(2).number("ertek"), Decimal(-2));
  // Record 2 is deleted and recalled, so only record 1 is still marked when pack runs. Records 2
  // and 3 become 1 and 2 and must bring their pointers 9 and 10 along.
  t.delete_record(1);
  t.delete_record(2);
  t.recall(2);
  t.pack();
  ASSERT_EQ(t.record_count_with_deleted(), 2u);
  EXPECT_EQ(t.record(1).raw("megj"), "         9");
  EXPECT_EQ(t.record(2).raw("megj"), "        10");
  EXPECT_EQ(to_string(fs.file_bytes("f.fpt")), memo);
  const std::string after = to_string(fs.file_bytes("f.dbf"));
  EXPECT_EQ(static_cast<unsigned char>(after[0]), 0xF5);
  // Bytes 28 and 29 of the header hold the flags and the language set in the image above; the
  // descriptors start at 32 and take 32 bytes each.
  EXPECT_EQ(after[28], '\x02');
  EXPECT_EQ(static_cast<unsigned char>(after[29]), 0x64);
  EXPECT_EQ(after.substr(32, 3 * 32), img.bytes().substr(32, 3 * 32));  // descriptors as they were
  // Memo pointers cannot be copied to another table without their memo file.
  EXPECT_THROW(t.copy_structure("g.dbf"), store_error);
  // The refusal has to come before the target is created, or an empty table would be left behind.
  EXPECT_FALSE(fs.exists("g.dbf"));
}

TEST(foreign_formats, visual_foxpro_table_keeps_backlink_system_field_and_binary_values) {
  memory_vfs fs;
  dbf_image img;
  img.version = 0x30;
  img.flags = 0x03;  // structural index and memo
  img.fields = {
      {"NEV", 'C', 6, 0, 0x02}, {"DB", 'I', 4},   {"AR", 'Y', 8},  {"IDO", 'T', 8},
      {"SZ", 'B', 8},           {"MEGJ", 'M', 4}, {"KEP", 'G', 4}, {"_NullFlags", '0', 1, 0, 0x01}};
  // Writes the values in field order with no padding between them: 1 + 6 + 4 + 8 + 8 + 8 + 4 + 4 +
  // 1 = 44 bytes. The T field is a day number followed by milliseconds. The double needs its
  // explicit length of 8, since a plain literal would end at its first zero byte.
  auto rec = [](const char* nev, std::int32_t db, std::int64_t ar, std::int32_t day,
                std::int32_t ms, std::uint32_t memo) {
    return std::string(" ") + nev + le32(static_cast<std::uint32_t>(db)) + le64(ar) +
           le32(static_cast<std::uint32_t>(day)) + le32(static_cast<std::uint32_t>(ms)) +
           std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8) /* 1.5 */ + le32(memo) + le32(0) +
           std::string(1, '\0');
  };
  // Y values carry four implied decimals, so 125000 reads as 12.5 and -5 as -0.0005. Julian day
  // 2460609 is 25 October 2024, and 47,655,000 ms is 13:14:15. Day 0 with time 0 is the empty
  // datetime.
  img.records = {rec("egy   ", 7, 125000, 2460609, 47'655'000, 8), rec("ketto ", -1, -5, 0, 0, 9),
                 rec("harom ", 3, 0, 2460610, 0, 10)};
  std::string bytes = img.bytes();
  // Header, eight descriptors and the terminator byte: 32 + 256 + 1 = 289. The 13 characters
  // written there replace 13 bytes, so the header keeps its length and the records stay where they
  // are.
  const std::size_t backlink_at = 32 + 8 * 32 + 1;
  bytes.replace(backlink_at, 13, "..\\balnex.dbc");
  const std::string memo = fpt_file({"a", "b", "c"});
  fs.put_file("v.dbf", to_bytes(bytes));
  fs.put_file("v.fpt", to_bytes(memo));

  table t = table::open(fs, "v.dbf", test_options());
  auto v = t.record(1);
  EXPECT_EQ(v.integer("db"), 7);
  EXPECT_EQ(v.number("db"), Decimal(7));
  EXPECT_EQ(v.number("ar"), Decimal::parse("12.5"));
  EXPECT_EQ(v.datetime("ido"), (date_time{*Date::from_ymd(2024, 10, 25), 47'655'000}));
  EXPECT_EQ(t.record(2).number("ar"), Decimal::parse("-0.0005"));
  EXPECT_EQ(t.record(2).datetime("ido"), (date_time{Date{}, 0}));
  t.delete_record(2);
  t.pack();
  ASSERT_EQ(t.record_count_with_deleted(), 2u);
  EXPECT_EQ(t.record(2).text("nev"), "harom ");
  EXPECT_EQ(t.record(2).raw("megj"), le32(10));
  EXPECT_EQ(to_string(fs.file_bytes("v.fpt")), memo);
  std::string after = to_string(fs.file_bytes("v.dbf"));
  // Starts one byte early to take in the descriptor terminator, then covers the whole 263-byte
  // backlink area.
  EXPECT_EQ(after.substr(backlink_at - 1, 1 + 263), bytes.substr(backlink_at - 1, 1 + 263));
  EXPECT_EQ(after[28], '\x02') << "the structural index bit goes, the memo bit stays";
  // Nineteen bytes reach through the field flags at offset 18, where the system bit 0x01 is kept.
  EXPECT_EQ(after.substr(32 + 7 * 32, 19), bytes.substr(32 + 7 * 32, 19));  // _NullFlags as it was
  // A column added goes before the system field, whose bytes move along.
  t.add_column({"uj", field_type::numeric, 5, 1});
  // Opened afresh, so the checks below read what was written to the file and not what t holds in
  // memory.
  table again = table::open(fs, "v.dbf");
  ASSERT_EQ(again.fields().size(), 9u);
  EXPECT_EQ(again.fields()[7].def.name, "UJ");
  EXPECT_EQ(again.fields()[8].def.name, "_NullFlags");
  EXPECT_EQ(again.record(1).integer("db"), 7);
  EXPECT_EQ(again.record(1).number("uj"), Decimal(0));
  // One more descriptor makes the header 32 bytes longer, 584 instead of 552; the terminator and
  // backlink area must move up with it.
  EXPECT_EQ(again.layout().header_length(), 32u + 9 * 32 + 1 + 263);
  EXPECT_EQ(to_string(fs.file_bytes("v.fpt")), memo);
}

}  // namespace
}  // namespace balnex::store
