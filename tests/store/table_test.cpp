/*
 * Covers a single table from creation to deletion: the exact header bytes, values written and read
 * back, conversion and overflow, the two record counts, delayed writing, bulk reading and refused
 * input. Tests look both at what the table object returns and at the bytes in the memory file
 * system, because a mistake made alike in writing and reading would cancel out. Unless auto flush
 * is turned off, a change is expected in the file as soon as the call returns.
 */
#include "store/table/table.h"

#include <gtest/gtest.h>

#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"

namespace balnex::store {
namespace {

using testing::test_options;
using testing::to_string;

// Records come to 1 + 6 + 20 + 12 + 3 + 8 + 1 = 51 bytes behind a 225-byte header; several tests
// below depend on these widths.
std::vector<field_def> sample_fields() {
  return {{"sorszam", field_type::character, 6, 0}, {"nev", field_type::character, 20, 0},
          {"far", field_type::numeric, 12, 2},      {"menny", field_type::numeric, 3, 0},
          {"kdat", field_type::date, 8, 0},         {"folytat", field_type::logical, 1, 0}};
}

// The date must exist, since the optional is dereferenced unchecked.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

TEST(table, a_new_table_has_the_header_other_programs_expect) {
  memory_vfs fs;
  table t = table::create(fs, "forg.dbf", sample_fields(), test_options());
  const std::string b = to_string(fs.file_bytes("forg.dbf"));
  const std::size_t header_length = 32 + 6 * 32 + 1;
  // With no records, the end-of-file byte follows the header directly: 226 bytes.
  ASSERT_EQ(b.size(), header_length + 1);
  EXPECT_EQ(b[0], '\x03');
  EXPECT_EQ(b.substr(1, 3), std::string("\x7C\x0A\x19", 3));  // 2024.10.25 as year - 1900
  EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(static_cast<unsigned char>(b[8]) + 256 * static_cast<unsigned char>(b[9]),
            header_length);
  EXPECT_EQ(b[10], 1 + 6 + 20 + 12 + 3 + 8 + 1);
  EXPECT_EQ(b[28], '\0');  // no structural index, no memo
  EXPECT_EQ(static_cast<unsigned char>(b[29]), 0xC8);
  EXPECT_EQ(b.substr(32, 11), std::string("SORSZAM\0\0\0\0", 11));
  EXPECT_EQ(b[32 + 11], 'C');
  // The third descriptor, at 32 + 2 * 32 = 96, is that of the far field, 12 wide with 2 decimals.
  EXPECT_EQ(b[32 + 2 * 32 + 11], 'N');
  EXPECT_EQ(b[32 + 2 * 32 + 16], 12);
  EXPECT_EQ(b[32 + 2 * 32 + 17], 2);
  EXPECT_EQ(b[header_length - 1], '\x0D');
  EXPECT_EQ(b.back(), '\x1A');
  EXPECT_EQ(t.record_count_with_deleted(), 0u);
  EXPECT_TRUE(t.count_check().consistent());
}

TEST(table, values_round_trip_through_the_file) {
  memory_vfs fs;
  {
    // The block closes the table, so what follows has to come from the file.
    table t = table::create(fs, "forg.dbf", sample_fields(), test_options());
    auto r = t.new_record();
    r.set_text("SORSZAM", "    12");
    r.set_text("nev", "Őszi Űrhajós Ádám");
    r.set_number("far", Decimal::parse("1234.565").value());
    r.set_number("menny", -3);
    r.set_date("kdat", ymd(2024, 2, 29));
    r.set_logical("folytat", true);
    EXPECT_EQ(t.append(r), 1u);
    EXPECT_EQ(t.append_blank(), 2u);
  }
  table t = table::open(fs, "forg.dbf", test_options());
  ASSERT_EQ(t.record_count_with_deleted(), 2u);
  auto v = t.record(1);
  EXPECT_EQ(v.text("sorszam"), "    12");
  // The width counts bytes of the code page, where each accented letter takes one: 17 characters
  // and 3 blanks, though the UTF-8 text is longer.
  EXPECT_EQ(v.text("Nev"), "Őszi Űrhajós Ádám   ");
  EXPECT_EQ(v.text_trimmed("nev"), "Őszi Űrhajós Ádám");
  EXPECT_EQ(v.raw("nev").substr(0, 4), "\xD5szi");  // 1250 bytes on disk
  EXPECT_EQ(v.raw("far"), "     1234.57");          // rounded half away from zero
  EXPECT_EQ(v.number("far"), Decimal::parse("1234.57"));
  EXPECT_EQ(v.number("menny"), Decimal(-3));
  EXPECT_EQ(v.date("kdat"), ymd(2024, 2, 29));
  EXPECT_TRUE(v.logical("folytat"));
  EXPECT_FALSE(v.deleted());
  auto blank = t.record(2);
  EXPECT_EQ(blank.text("nev"), std::string(20, ' '));
  // A blank number reads as 0 and a blank date as the empty Date; a blank logical is false, and
  // logical_state() alone shows that it was not set.
  EXPECT_EQ(blank.number("far"), Decimal(0));
  EXPECT_EQ(blank.date("kdat"), Date{});
  EXPECT_FALSE(blank.logical("folytat"));
  EXPECT_EQ(blank.logical_state("folytat"), std::nullopt);
  // Record numbers start at 1, so with two records both 0 and 3 are out of range.
  EXPECT_THROW(t.record(3), store_error);
  EXPECT_THROW(t.record(0), store_error);
}

TEST(table, replace_converts_cuts_and_overflows_like_dbase) {
  memory_vfs fs;
  table t = table::create(fs, "t.dbf", sample_fields(), test_options());
  t.append_blank();
  t.replace_text(1, "nev", "Kovács Jánosné Szőke Erzsébet");  // longer than 20
  // Cut after exactly 20 characters, not after 20 bytes of UTF-8.
  EXPECT_EQ(t.record(1).text("nev"), "Kovács Jánosné Szőke");
  t.replace_text(1, "nev", "€ ok");
  EXPECT_EQ(t.record(1).raw("nev").substr(0, 1), "\x80");
  t.replace_text(1, "nev", "日本");  // not in the code page
  // Each character the code page lacks becomes one question mark.
  EXPECT_EQ(t.record(1).text_trimmed("nev"), "??");
  // 1000 needs four places in a field of three. The call returns false but still writes, filling
  // the field with asterisks that read back as no value; -99 below just fits.
  EXPECT_FALSE(t.replace_number(1, "menny", 1000));
  EXPECT_EQ(t.record(1).raw("menny"), "***");
  EXPECT_EQ(t.record(1).number("menny"), std::nullopt);
  EXPECT_TRUE(t.replace_number(1, "menny", -99));
  EXPECT_EQ(t.record(1).raw("menny"), "-99");
  t.replace_integer(1, "far", 7);
  EXPECT_EQ(t.record(1).raw("far"), "        7.00");
  // Raw text goes in without conversion, so a numeric field can hold something that is no number.
  t.replace_raw(1, "far", "  12abc");
  EXPECT_EQ(t.record(1).number("far"), std::nullopt);
  t.replace_date(1, "kdat", Date{});
  EXPECT_EQ(t.record(1).raw("kdat"), "        ");
  t.replace_logical(1, "folytat", false);
  EXPECT_EQ(t.record(1).raw("folytat"), "F");
  // A value the field's type cannot hold is a programming error.
  EXPECT_THROW(t.replace_date(1, "nev", ymd(2024, 1, 1)), store_error);
  EXPECT_THROW(t.replace_text(1, "far", "1"), store_error);
  EXPECT_THROW(t.record(1).date("far"), store_error);
  EXPECT_THROW(t.replace_text(1, "nincs", "x"), store_error);
  // The table has one record, and replacing does not add another.
  EXPECT_THROW(t.replace_text(2, "nev", "x"), store_error);
}

TEST(table, delete_recall_zap_and_the_two_counts) {
  memory_vfs fs;
  table t = table::create(fs, "t.dbf", sample_fields(), test_options());
  for (int i = 0; i < 5; ++i) t.append_blank();
  t.delete_record(2);
  t.delete_record(4);
  t.delete_record(4);  // twice is once
  EXPECT_TRUE(t.is_deleted(2));
  EXPECT_TRUE(t.record(4).deleted());
  EXPECT_EQ(t.record_count(), 3u);
  EXPECT_EQ(t.record_count_with_deleted(), 5u);
  t.recall(2);
  t.append_blank();
  // Six records now exist and just number 4 is still deleted.
  EXPECT_EQ(t.record_count(), 5u);
  // The flag of record 4 lies three records past the header, at 225 + 3 * 51 = 378.
  EXPECT_EQ(to_string(fs.file_bytes(
                "t.dbf"))[t.layout().header_length() + 3 * t.layout().record_length()],
            '*');
  table again = table::open(fs, "t.dbf", test_options());
  EXPECT_EQ(again.record_count(), 5u);
  // zap also drops the live records, and the file shrinks back to header and end byte.
  t.zap();
  EXPECT_EQ(t.record_count(), 0u);
  const std::string b = to_string(fs.file_bytes("t.dbf"));
  EXPECT_EQ(b.size(), t.layout().header_length() + 1);
  EXPECT_EQ(b.back(), '\x1A');
}

TEST(table, without_auto_flush_nothing_reaches_the_file_until_flush) {
  memory_vfs fs;
  table t = table::create(fs, "t.dbf", sample_fields(), test_options());
  const auto empty = fs.file_bytes("t.dbf");
  t.set_auto_flush(false);
  t.append_blank();
  t.replace_text(1, "nev", "Béla");
  EXPECT_EQ(t.record(1).text_trimmed("nev"), "Béla");  // reads see the pending writes
  // The file is compared as a whole: neither the record nor the header's new count may have
  // reached it.
  EXPECT_EQ(fs.file_bytes("t.dbf"), empty);
  EXPECT_FALSE(t.pages().dirty_pages().empty());
  // Rollback: the pager forgets, the table re-reads its header.
  t.pages().discard();
  // This must follow discard(): the table holds a record count of its own, which would still say 1
  // after the pager has dropped the pages.
  t.reload_after_discard();
  EXPECT_EQ(t.record_count_with_deleted(), 0u);
  t.append_blank();
  t.append_blank();
  t.flush();
  EXPECT_EQ(table::open(fs, "t.dbf").record_count_with_deleted(), 2u);
}

// A run of records in one call, past a cache far smaller than the table,
// with flushed and unflushed records alike.
TEST(table, read_records_gives_whole_records_in_stored_order) {
  // 500 records of 51 bytes make 25,500 bytes, read through a cache of two pages.
  memory_vfs fs;
  table_options small = test_options();
  small.cache_pages = 2;
  small.auto_flush = false;
  table t = table::create(fs, "t.dbf", sample_fields(), small);
  auto r = t.new_record();
  for (int i = 1; i <= 500; ++i) {
    r.set_text("sorszam", std::to_string(i));
    t.append(r);
    // Records 301 to 500 stay unflushed, and deleting record 7 later adds a pending change among
    // those already written.
    if (i == 300) t.flush();
  }
  t.delete_record(7);
  const std::size_t length = t.layout().record_length();
  std::vector<char> out(498 * length);
  t.read_records(2, 498, out);
  std::string expected;
  // Single reads give the expected bytes, so both ways of reading must agree on records 2 to 499.
  for (std::uint32_t recno = 2; recno <= 499; ++recno) expected += t.record(recno).bytes();
  EXPECT_EQ(std::string(out.data(), out.size()), expected);
  // The run starts at record 2, so record 7 is at index 5.
  EXPECT_EQ(out[5 * length], '*');  // record 7, deleted

  // A run of no records needs no room and is no error.
  t.read_records(1, 0, {});
  EXPECT_THROW(t.read_records(0, 1, out), store_error);
  // Three records from 499 on would end at 501, one past the last.
  EXPECT_THROW(t.read_records(499, 3, out), store_error);
  // 499 records need 25,449 bytes and the buffer has 25,398.
  EXPECT_THROW(t.read_records(1, 499, out), store_error);  // too little room
}

TEST(table, opening_a_missing_file_or_writing_a_read_only_table_throws) {
  memory_vfs fs;
  EXPECT_THROW(table::open(fs, "nincs.dbf"), store_error);
  table::create(fs, "t.dbf", sample_fields(), test_options());
  table_options read_only;
  read_only.mode = open_mode::read_only;
  table ro = table::open(fs, "t.dbf", test_options(read_only));
  EXPECT_THROW(ro.append_blank(), store_error);
  // pack is refused as well, although it rewrites the file instead of changing a record in place.
  EXPECT_THROW(ro.pack(), store_error);
}

TEST(table, bad_definitions_are_refused) {
  memory_vfs fs;
  // In order: no fields, an empty name, one of twelve letters, one starting with a digit, one with
  // a blank, and two that differ in case alone. Then come widths of 0 and 255 for text and 21 for
  // a number, three decimals in a width of 4, which leaves no digit before the point, wrong widths
  // for a date and a logical, and decimals on a text field.
  const std::vector<std::vector<field_def>> bad = {
      {},
      {{"", field_type::character, 5, 0}},
      {{"tizenegybetu", field_type::character, 5, 0}},
      {{"1abc", field_type::character, 5, 0}},
      {{"a b", field_type::character, 5, 0}},
      {{"a", field_type::character, 5, 0}, {"A", field_type::numeric, 5, 0}},
      {{"a", field_type::character, 0, 0}},
      {{"a", field_type::character, 255, 0}},
      {{"a", field_type::numeric, 21, 0}},
      {{"a", field_type::numeric, 4, 3}},
      {{"a", field_type::date, 10, 0}},
      {{"a", field_type::logical, 2, 0}},
      {{"a", field_type::character, 5, 2}},
  };
  // These are the caller's mistakes, so the error is invalid_argument and not the store_error
  // given for faults in files.
  for (const auto& defs : bad) {
    EXPECT_THROW(table::create(fs, "t.dbf", defs), std::invalid_argument)
        << (defs.empty() ? "none" : defs[0].name);
  }
}

}  // namespace
}  // namespace balnex::store
