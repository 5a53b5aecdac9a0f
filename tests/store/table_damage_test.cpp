// Damaged table files: each gives a clear error naming the file and the
// fault, or opens with what can be read safely; none crashes or reads past
// the end.
#include <gtest/gtest.h>

#include <functional>

#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/table/table.h"

namespace balnex::store {
namespace {

using testing::dbf_image;
using testing::test_options;
using testing::to_bytes;
using testing::to_string;

// An intact table for the tests to spoil: records of 1 + 6 + 8 + 8 = 23 bytes behind a 129-byte
// header, 199 bytes with the end-of-file byte. The second record is deleted and the third has a
// blank date.
dbf_image good() {
  dbf_image img;
  img.fields = {{"SORSZAM", 'C', 6}, {"FAR", 'N', 8, 2}, {"KDAT", 'D', 8}};
  //             flag  SORSZAM     FAR           KDAT
  img.records = {std::string(" ") + "     1" + "    1.50" + "20240101",
                 std::string("*") + "     2" + "    2.50" + "20240102",
                 std::string(" ") + "     3" + "    3.50" + "        "};
  return img;
}

// Stores low byte first, as the header does; the tests use it for the header length at 8 and the
// record length at 10.
void set16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

TEST(table_damage, structural_faults_are_named) {
  struct damage {
    const char* what;
    std::function<void(std::string&)> spoil;
    const char* message;
  };
  // Field k, counted from 0, has its descriptor at 32 + 32 * k, with the type at +11 and the width
  // at +16. A header length of 96 leaves room for at most two descriptors, whose fields make at
  // most 1 + 6 + 8 = 15 bytes, so the recorded 23 disagrees. The messages are fragments, since the
  // test looks for them inside the whole text.
  const std::vector<damage> cases = {
      {"empty file", [](std::string& b) { b.clear(); }, "shorter than a table header"},
      {"cut in the header", [](std::string& b) { b.resize(20); }, "shorter than a table header"},
      {"cut in the descriptors", [](std::string& b) { b.resize(80); }, "ends inside its header"},
      {"version byte", [](std::string& b) { b[0] = 0x00; }, "unknown version byte 0x00"},
      {"version byte", [](std::string& b) { b[0] = 0x04; }, "unknown version byte 0x04"},
      {"header length below one descriptor", [](std::string& b) { set16(b, 8, 40); }, "no room"},
      {"header length below the descriptors", [](std::string& b) { set16(b, 8, 32 + 64); },
       "record length 23 disagrees"},
      {"header length beyond the file", [](std::string& b) { set16(b, 8, 5000); },
       "ends inside its header"},
      {"record length", [](std::string& b) { set16(b, 10, 24); }, "record length 24 disagrees"},
      {"record length zero", [](std::string& b) { set16(b, 10, 0); }, "record length 0 disagrees"},
      {"width 0", [](std::string& b) { b[32 + 32 + 16] = 0; }, "FAR) has width 0"},
      {"date width", [](std::string& b) { b[32 + 64 + 16] = 6; }, "KDAT) of type D has width 6"},
      {"type byte", [](std::string& b) { b[32 + 11] = 'X'; }, "unknown type 0x58"},
      {"type byte zero", [](std::string& b) { b[32 + 11] = 0; }, "unknown type 0x00"},
      {"no name", [](std::string& b) { b[32 + 32] = 0; }, "field 2 has no name"},
      {"no descriptors", [](std::string& b) { b[32] = 0x0D; }, "no field descriptors"},
  };
  for (const auto& c : cases) {
    memory_vfs fs;
    std::string b = good().bytes();
    c.spoil(b);
    fs.put_file("bad.dbf", to_bytes(b));
    // Opening without an error is itself the failure. ADD_FAILURE does not end the test, so the
    // remaining cases still run.
    try {
      table::open(fs, "bad.dbf");
      ADD_FAILURE() << c.what << ": opened";
    } catch (const store_error& e) {
      EXPECT_NE(std::string(e.what()).find("bad.dbf"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// A takes bytes 1 to 3 and B bytes 4 to 7 of an 8-byte record. Offset 2 would put B inside A, and
// offset 6 would let its four bytes run to 10, past the record's end.
TEST(table_damage, visual_foxpro_field_offsets_must_match_the_widths) {
  dbf_image img;
  img.version = 0x30;
  img.fields = {{"A", 'C', 3}, {"B", 'I', 4}};
  // The length is given because the integer's zero bytes would otherwise end the literal early.
  img.records = {std::string(" abc\x01\0\0\0", 8)};
  const std::string b = img.bytes();
  struct damage {
    std::uint32_t offset;
    const char* message;
  } cases[] = {{2, "but the fields before it end at 4"}, {6, "beyond the record length 8"}};
  for (const auto& c : cases) {
    memory_vfs fs;
    std::string spoilt = b;
    // The low byte of B's offset; the upper three are already 0.
    spoilt[32 + 32 + 12] = static_cast<char>(c.offset);
    fs.put_file("v.dbf", to_bytes(spoilt));
    try {
      table::open(fs, "v.dbf");
      ADD_FAILURE() << "opened";
    } catch (const store_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The unspoilt image must open, which shows that the changed offset alone caused the errors
  // above.
  memory_vfs fs;
  fs.put_file("v.dbf", to_bytes(b));
  EXPECT_EQ(table::open(fs, "v.dbf").record(1).integer("b"), 1);
}

// The header's count against the records the file holds: a count beyond
// them is cut back to the whole records present; whole records past a count
// that fell behind are records too. Only bytes that form no record are
// dropped, at the first write.
TEST(table_damage, header_count_and_file_size_disagreeing) {
  const dbf_image img = good();
  const std::size_t rec = img.record_length();
  const std::string fourth = std::string(" ") + "     4" + "    4.50" + "20240104";
  const std::string records = img.records[0] + img.records[1] + img.records[2] + fourth;
  struct size_case {
    const char* what;
    long long header_count;
    std::size_t whole;  // whole records of `records` in the file
    std::string tail;   // the bytes after them
    std::uint32_t kept;
    std::uint64_t cut_bytes;
    bool consistent;
  };
  // An end-of-file byte in its proper place is not counted in cut_bytes, so the zeroed record case
  // cuts 23 bytes and not 24. When that byte comes before the other leftover bytes it is cut with
  // them: 1 + 23 = 24 in the last case. A leftover of full record length is still no record if it
  // starts with 0x1A or zero.
  const std::vector<size_case> cases = {
      {"consistent", 3, 3, "\x1A", 3, 0, true},
      {"no end-of-file byte (Visual FoxPro writers)", 3, 3, "", 3, 0, true},
      {"count beyond the file", 5, 3, "\x1A", 3, 0, false},
      {"cut inside the last record", 3, 2, records.substr(2 * rec, 7), 2, 7, false},
      {"count behind the file", 3, 4, "\x1A", 4, 0, false},
      {"count zero", 0, 3, "\x1A", 3, 0, false},
      {"count behind, then a cut record", 2, 3, fourth.substr(0, 7), 3, 7, false},
      {"count behind without an end-of-file byte", 1, 4, "", 4, 0, false},
      // Bytes that fill a record's length but are no record.
      {"end-of-file byte and then bytes", 3, 3, "\x1A" + std::string(rec - 1, 'x'), 3, rec, false},
      {"a zeroed record past the count", 3, 3, std::string(rec, '\0') + "\x1A", 3, rec, false},
      {"an end-of-file byte past the count", 2, 3, "\x1A" + fourth, 3, rec + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memory_vfs fs;
    // An image without records or end byte yields just the header; the record bytes and the tail
    // are then joined on by hand. The count must be set explicitly, or it would follow the emptied
    // list and be 0.
    dbf_image head = img;
    head.records.clear();
    head.end_of_file = false;
    head.count = c.header_count;
    const std::string file = head.bytes() + records.substr(0, c.whole * rec) + c.tail;
    fs.put_file("t.dbf", to_bytes(file));
    table t = table::open(fs, "t.dbf", test_options());
    EXPECT_EQ(t.record_count_with_deleted(), c.kept);
    EXPECT_EQ(t.count_check().header_count, c.header_count);
    EXPECT_EQ(t.count_check().records_in_file, c.kept);
    EXPECT_EQ(t.count_check().cut_bytes, c.cut_bytes);
    EXPECT_EQ(t.count_check().consistent(), c.consistent);
    // The last record kept, with + 1 stepping over its deletion flag to the six bytes of SORSZAM.
    EXPECT_EQ(t.record(c.kept).text("sorszam"), records.substr((c.kept - 1) * rec + 1, 6));
    EXPECT_THROW(t.record(c.kept + 1), store_error);
    // The first write puts the file in order: records, count and end byte
    // agree, and every record kept is there as it was.
    t.append_blank();
    const std::string after = to_string(fs.file_bytes("t.dbf"));
    const std::size_t header = img.header_length();
    // The appended blank must sit directly behind the kept records. In the cut record case that is
    // 129 + 3 * 23 + 1 = 199 bytes, so the 7 leftover bytes are gone.
    ASSERT_EQ(after.size(), header + (c.kept + 1) * rec + 1);
    EXPECT_EQ(after.substr(header, c.kept * rec), records.substr(0, c.kept * rec));
    EXPECT_EQ(after.back(), '\x1A');
    // The counts here stay below 256, so the lowest byte of the header's count is enough.
    EXPECT_EQ(static_cast<unsigned char>(after[4]), c.kept + 1);
    EXPECT_TRUE(table::open(fs, "t.dbf").count_check().consistent());
  }
}

// Every prefix of a valid file either opens with the whole records it holds
// or gives a store_error; reading all it offers is safe.
TEST(table_damage, every_truncation_is_safe) {
  // Lengths below 129 must be refused. From there on the records are counted in whole: 151 bytes
  // hold none, 152 hold one, and the full 199 hold three.
  const std::string full = good().bytes();
  const std::size_t header = good().header_length(), rec = good().record_length();
  for (std::size_t len = 0; len <= full.size(); ++len) {
    memory_vfs fs;
    fs.put_file("t.dbf", to_bytes(full.substr(0, len)));
    if (len < header) {
      EXPECT_THROW(table::open(fs, "t.dbf"), store_error) << len;
      continue;
    }
    table t = table::open(fs, "t.dbf");
    EXPECT_EQ(t.record_count_with_deleted(), std::min<std::size_t>(3, (len - header) / rec)) << len;
    for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
      auto v = t.record(r);
      EXPECT_EQ(v.text("sorszam").size(), 6u);
      EXPECT_TRUE(v.number("far").has_value());
      // This holds for the third record too, because a blank date reads as the empty Date and not
      // as no value.
      EXPECT_TRUE(v.date("kdat").has_value());
    }
  }
}

// Tells three outcomes apart: a real value, an empty one and no value. Overflow marks, month 13, a
// blank among a date's digits and a number without digits give nullopt, while a date of blanks or
// zeros gives Date{}.
TEST(table_damage, garbage_in_fields_reads_as_no_value) {
  dbf_image img;
  img.fields = {{"N", 'N', 6, 2}, {"D", 'D', 8}, {"L", 'L', 1}};
  //             flag  N         D             L
  img.records = {std::string(" ") + "******" + "20241399" + "?",
                 std::string(" ") + " 1.2x " + "2024022 " + "X",
                 std::string(" ") + " -1.50" + "        " + "T",
                 std::string(" ") + "  -.  " + "00000000" + "y"};
  memory_vfs fs;
  fs.put_file("g.dbf", to_bytes(img.bytes()));
  table t = table::open(fs, "g.dbf");
  EXPECT_EQ(t.record(1).number("n"), std::nullopt);
  EXPECT_EQ(t.record(1).date("d"), std::nullopt);
  EXPECT_EQ(t.record(1).logical_state("l"), std::nullopt);
  EXPECT_EQ(t.record(2).number("n"), std::nullopt);
  EXPECT_EQ(t.record(2).date("d"), std::nullopt);
  // logical() has no third state, so a byte that is neither true nor false counts as false;
  // logical_state() above reports it as nullopt.
  EXPECT_FALSE(t.record(2).logical("l"));
  EXPECT_EQ(t.record(3).number("n"), Decimal::parse("-1.5"));
  EXPECT_EQ(t.record(3).date("d"), Date{});
  EXPECT_TRUE(t.record(3).logical("l"));
  EXPECT_EQ(t.record(4).number("n"), std::nullopt);
  EXPECT_EQ(t.record(4).date("d"), Date{});
  EXPECT_TRUE(t.record(4).logical("l"));
}

}  // namespace
}  // namespace balnex::store
