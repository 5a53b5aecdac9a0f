/*
 * Exercises the operations that rewrite a table or fill one from another: pack, column changes,
 * copies and append_from. Most tests start from sample(), five records of which two are deleted,
 * and compare rows through serials(), which marks deleted ones with a star. Results are often read
 * again through a second table opened on the same file, so that the object and the bytes are both
 * checked. The last test breaks a pack at each file event in turn.
 */
#include <gtest/gtest.h>

#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/table/table.h"

namespace balnex::store {
namespace {

using testing::test_options;
using testing::to_string;

// A record is 1 + 6 + 10 + 8 + 8 = 33 bytes, the deletion flag included.
std::vector<field_def> fields() {
  return {{"sorszam", field_type::character, 6, 0},
          {"nev", field_type::character, 10, 0},
          {"far", field_type::numeric, 8, 2},
          {"kdat", field_type::date, 8, 0}};
}

// Five records "     1".."     5" with names and prices; 2 and 4 deleted.
table sample(memory_vfs& fs, const char* path = "t.dbf") {
  table t = table::create(fs, path, fields(), test_options());
  for (int i = 1; i <= 5; ++i) {
    auto r = t.new_record();
    // Five blanks and a digit fill the field's width of 6.
    r.set_text("sorszam", std::string(5, ' ') + std::to_string(i));
    r.set_text("nev", "Név " + std::to_string(i));
    // Prices run from 0.25 to 1.25 in steps of a quarter.
    r.set_number("far", Decimal(i) / Decimal(4));
    r.set_date("kdat", *Date::from_ymd(2024, 1, i));
    t.append(r);
  }
  t.delete_record(2);
  t.delete_record(4);
  return t;
}

// Walks the deleted records too, so a lost or wrongly revived row shows up; the sample gives 1,
// 2*, 3, 4*, 5.
std::vector<std::string> serials(table& t) {
  std::vector<std::string> out;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    out.push_back(std::to_string(std::stoi(t.record(r).text("sorszam"))) +
                  (t.is_deleted(r) ? "*" : ""));
  return out;
}

TEST(table_structure, pack_keeps_the_live_records_in_order) {
  memory_vfs fs;
  table t = sample(fs);
  t.pack();
  EXPECT_EQ(serials(t), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(t.record_count(), 3u);
  // The former record 5 has moved up to number 3, with its price of 5 / 4.
  EXPECT_EQ(t.record(3).number("far"), Decimal::parse("1.25"));
  table again = table::open(fs, "t.dbf");
  EXPECT_EQ(serials(again), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_TRUE(again.count_check().consistent());
  EXPECT_FALSE(fs.exists("t.dbf.tmp"));
}

// The changes are made one after another on the same table, so each rewrite must carry over what
// the earlier ones did, the deletion marks and the text put in the new column included.
TEST(table_structure, add_and_widen_columns_keep_the_data) {
  memory_vfs fs;
  table t = sample(fs);
  t.add_column({"rcpsor", field_type::character, 6, 0});
  ASSERT_EQ(t.fields().size(), 5u);
  EXPECT_EQ(t.fields()[4].def.name, "RCPSOR");
  EXPECT_EQ(t.record(3).text("rcpsor"), "      ");
  t.replace_text(3, "rcpsor", "ab");
  t.widen_column("far", 12);
  t.widen_column("nev", 14);
  EXPECT_EQ(serials(t), (std::vector<std::string>{"1", "2*", "3", "4*", "5"}));
  auto v = t.record(5);
  // A widened number gets its blanks on the left and a widened text on the right.
  EXPECT_EQ(v.raw("far"), "        1.25");
  EXPECT_EQ(v.text("nev"), "Név 5         ");
  EXPECT_EQ(v.date("kdat"), Date::from_ymd(2024, 1, 5));
  EXPECT_EQ(t.record(3).text_trimmed("rcpsor"), "ab");
  // Refused are a narrower width (10 after 12), a new width for a date, and a name already present
  // in other letter case.
  EXPECT_THROW(t.widen_column("far", 10), std::invalid_argument);
  EXPECT_THROW(t.widen_column("kdat", 10), std::invalid_argument);
  EXPECT_THROW(t.add_column({"NEV", field_type::character, 3, 0}), std::invalid_argument);
  table again = table::open(fs, "t.dbf");
  EXPECT_EQ(again.layout().record_length(), 1u + 6 + 14 + 12 + 8 + 6);
  EXPECT_EQ(again.record(3).text_trimmed("rcpsor"), "ab");
}

TEST(table_structure, copies_take_the_live_records_that_pass_the_filter) {
  memory_vfs fs;
  table t = sample(fs);
  t.copy_structure("empty.dbf");
  table empty = table::open(fs, "empty.dbf");
  EXPECT_EQ(empty.record_count_with_deleted(), 0u);
  EXPECT_EQ(empty.layout().header_bytes.size(), t.layout().header_bytes.size());
  EXPECT_EQ(t.copy_records("all.dbf"), 3u);
  table all = table::open(fs, "all.dbf");
  EXPECT_EQ(serials(all), (std::vector<std::string>{"1", "3", "5"}));
  // The live prices are 0.25, 0.75 and 1.25, so just the last passes.
  auto odd_price = [](const record_view& v) { return v.number("far") > Decimal(1); };
  EXPECT_EQ(t.copy_records("some.dbf", odd_price), 1u);
  table some = table::open(fs, "some.dbf");
  EXPECT_EQ(serials(some), (std::vector<std::string>{"5"}));
  // A copy onto the table's own file is refused.
  EXPECT_THROW(t.copy_records("t.dbf"), std::invalid_argument);
}

TEST(table_structure, append_from_matches_names_and_converts_types_and_code_pages) {
  memory_vfs fs;
  table source = sample(fs, "src.dbf");
  // The target has some fields under other types and widths, one missing
  // and one extra, in another order and another code page.
  testing::dbf_image img;
  img.language = 0x64;  // 852
  img.fields = {{"FAR", 'N', 5, 1},
                {"KDAT", 'C', 8},
                {"NEV", 'C', 4},
                {"EXTRA", 'L', 1},
                {"SORSZAM", 'N', 6, 0}};
  fs.put_file("dst.dbf", testing::to_bytes(img.bytes()));
  table target = table::open(fs, "dst.dbf", test_options());
  // Deleted source records are passed over, so target record 2 comes from source record 3.
  EXPECT_EQ(target.append_from(source), 3u);
  ASSERT_EQ(target.record_count_with_deleted(), 3u);
  auto v = target.record(2);
  EXPECT_EQ(v.raw("far"), "  0.8");  // 0.75 to one decimal
  EXPECT_EQ(v.raw("kdat"), "20240103");
  EXPECT_EQ(v.raw("nev"), "N\x82v ");  // é in 852
  EXPECT_EQ(v.text("nev"), "Név ");
  // A field the source lacks stays blank.
  EXPECT_EQ(v.logical_state("extra"), std::nullopt);
  EXPECT_EQ(v.number("sorszam"), Decimal(3));
  // Back again: text to date, number to text.
  testing::dbf_image back;
  back.fields = {{"KDAT", 'D', 8}, {"SORSZAM", 'C', 6}};
  fs.put_file("back.dbf", testing::to_bytes(back.bytes()));
  table b = table::open(fs, "back.dbf", test_options());
  b.append_from(target);
  EXPECT_EQ(b.record(3).date("kdat"), Date::from_ymd(2024, 1, 5));
  // A number turned into text starts at the left, so the round trip does not bring back the
  // leading blanks.
  EXPECT_EQ(b.record(3).raw("sorszam"), "5     ");
}

TEST(table_structure, a_failed_append_from_appends_nothing) {
  memory_vfs fs;
  testing::dbf_image wide;
  wide.fields = {{"FAR", 'N', 15, 0}};
  wide.records = {"              1", "     9999999999"};  // the second is beyond an I field
  // Puts the deletion flag in front of each 15-byte value.
  for (auto& r : wide.records) r = " " + r;
  fs.put_file("wide.dbf", testing::to_bytes(wide.bytes()));
  testing::dbf_image img;
  img.version = 0x30;
  img.fields = {{"FAR", 'I', 4}};
  fs.put_file("dst.dbf", testing::to_bytes(img.bytes()));
  table target = table::open(fs, "dst.dbf", test_options());
  table w = table::open(fs, "wide.dbf");
  const auto before = fs.file_bytes("dst.dbf");
  EXPECT_THROW(target.append_from(w), store_error);
  EXPECT_EQ(target.record_count_with_deleted(), 0u);
  EXPECT_EQ(fs.file_bytes("dst.dbf"), before);
  table source = sample(fs, "src.dbf");
  EXPECT_EQ(target.append_from(source), 3u);
  EXPECT_EQ(target.record(3).integer("far"), 1);  // 1.25 rounded
}

// A structural change that fails at any write, sync or rename leaves a
// whole table under the name: the old one, or (failing after the rename)
// the new one; the table object follows the file.
TEST(table_structure, a_failure_at_any_point_of_a_rewrite_leaves_a_whole_table) {
  const std::vector<std::string> old_rows{"1", "2*", "3", "4*", "5"}, new_rows{"1", "3", "5"};
  // Each round starts afresh and fails one event later than the last. The loop ends with the first
  // round whose pack finishes before its stopping point is reached.
  for (int stop_at = 1;; ++stop_at) {
    memory_vfs fs;
    table t = sample(fs);
    int events = 0;
    bool stopped = false;
    // Set after sample(), so the events of building the table are not counted.
    fs.set_hook([&](const vfs_event&) {
      if (++events == stop_at) {
        stopped = true;
        throw store_error("stop");
      }
    });
    try {
      t.pack();
    } catch (const store_error&) {
    }
    // The hook goes before the checks, so that opening and reading cannot trip it.
    fs.set_hook({});
    if (!stopped) break;  // every point has been tried
    table again = table::open(fs, "t.dbf");
    const auto rows = serials(again);
    EXPECT_TRUE(rows == old_rows || rows == new_rows) << "stop at " << stop_at;
    // The object that went through the failure must show the same rows as the file opened anew.
    EXPECT_EQ(serials(t), rows) << "stop at " << stop_at;
  }
}

}  // namespace
}  // namespace balnex::store
