// Cursor navigation: the beginning and end of file as dBASE has them,
// deleted and filtered records invisible, and several cursors on one table.
#include <gtest/gtest.h>

#include "store/tagged_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

class cursor_test : public ::testing::Test {
 protected:
  cursor_test()
      : t(tagged_table::create(fs, "forgdat.dbf", forgdat_def().fields, forgdat_def().tags,
                               test_options())) {}
  // Records 1..n, serial numbers n..1, so the sorszam order is the
  // reverse of the record order.
  void rows(int n) {
    // With n = 8, record 1 gets serial 8 and 1 January 2024, record 8 gets serial 1 and 8 January.
    // The filter test needs the day of the month to equal the record number.
    for (int i = 0; i < n; ++i) add_occasion(t, {n - i, "215000310", day(2024, 1, 1 + i)});
  }
  // Must stay declared before t: members are built in this order, and the constructor creates t on
  // fs.
  memory_vfs fs;
  tagged_table t;
};

// The expected outcome of one move: on is what the move returned, the rest is what the cursor
// reports afterwards.
struct place {
  bool on;
  std::uint32_t recno;
  bool bof;
  bool eof;
};

// The move is made in the caller's argument list, so it has finished before the body reads
// recno(), bof() and eof() through the reference.
void expect_place(cursor& c, bool on, place want, const char* step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(on, want.on);
  EXPECT_EQ(c.recno(), want.recno);
  EXPECT_EQ(c.bof(), want.bof);
  EXPECT_EQ(c.eof(), want.eof);
}

TEST_F(cursor_test, an_empty_table_is_at_both_ends_whatever_the_move) {
  for (const char* order : {"", "sorszam"}) {
    SCOPED_TRACE(order);
    cursor c(t);
    c.set_order(order);
    // With no records, eof is record 0 + 1 = 1, and bof is set along with it. go_to(1) below
    // differs: it sets eof alone.
    expect_place(c, c.go_top(), {false, 1, true, true}, "top");
    expect_place(c, c.go_bottom(), {false, 1, true, true}, "bottom");
    expect_place(c, c.skip(1), {false, 1, true, true}, "skip 1");
    expect_place(c, c.skip(-1), {false, 1, true, true}, "skip -1");
    expect_place(c, c.go_to(1), {false, 1, false, true}, "go 1");
    EXPECT_EQ(c.count(), 0u);
    EXPECT_THROW(c.record(), store_error);
  }
}

TEST_F(cursor_test, skipping_past_either_end_sets_bof_or_eof_as_dbase_does) {
  rows(1);
  cursor c(t);
  expect_place(c, c.go_top(), {true, 1, false, false}, "top");
  // Eof is a position of its own, numbered one past the last record: 2 in a table of one.
  expect_place(c, c.skip(1), {false, 2, false, true}, "past the last");
  expect_place(c, c.skip(1), {false, 2, false, true}, "again at eof");
  expect_place(c, c.skip(-1), {true, 1, false, false}, "back from eof");
  expect_place(c, c.skip(-1), {false, 1, true, false}, "before the first stays on it");
  expect_place(c, c.skip(-1), {false, 1, true, false}, "again at bof");
  // Bof is not a position before record 1 but record 1 with the flag set, so one step forward
  // already leaves the single record.
  expect_place(c, c.skip(1), {false, 2, false, true}, "from bof on");

  add_occasion(t, {9, "215000310", {}});
  add_occasion(t, {9, "215000310", {}});
  expect_place(c, c.go_bottom(), {true, 3, false, false}, "bottom");
  // A skip that is too long stops at the end it hits: 3 - 5 stops on record 1 with bof. Below, 1 +
  // 2 lands on 3 and clears bof, while 3 + 2 stops at eof, 4.
  expect_place(c, c.skip(-5), {false, 1, true, false}, "five back from the last of three");
  expect_place(c, c.skip(2), {true, 3, false, false}, "two on");
  expect_place(c, c.skip(2), {false, 4, false, true}, "two past the end");
}

TEST_F(cursor_test, deleted_records_are_invisible_in_both_orders) {
  rows(6);
  // Records 1 to 6 hold serials 6 to 1, so what stays visible is record 2 (serial 5) and record 5
  // (serial 2). By serial, record 5 therefore comes first.
  for (std::uint32_t r : {1u, 3u, 4u, 6u}) t.delete_record(r);
  cursor by_number(t);
  EXPECT_EQ(walk(by_number), (std::vector<std::uint32_t>{2, 5}));
  cursor by_serial(t);
  by_serial.set_order("sorszam");
  EXPECT_EQ(walk(by_serial), (std::vector<std::uint32_t>{5, 2}));
  expect_place(by_serial, by_serial.go_bottom(), {true, 2, false, false}, "bottom skips 1");
  expect_place(by_serial, by_serial.skip(-1), {true, 5, false, false}, "back over 4 and 3");
  expect_place(by_serial, by_serial.skip(-1), {false, 5, true, false}, "6 is deleted: bof");
  // Asking for a hidden record does not move to a neighbour: the cursor goes to eof, which counts
  // deleted records too, so 6 + 1 = 7.
  expect_place(by_number, by_number.go_to(3), {false, 7, false, true}, "go to a deleted record");
  EXPECT_EQ(by_number.count(), 2u);
  EXPECT_EQ(by_number.count_with_deleted(), 6u);

  by_number.show_deleted(true);
  EXPECT_EQ(walk(by_number).size(), 6u);
  // recall() works on the record the cursor stands on, so record 3 must be reachable first, and
  // that takes show_deleted(true).
  EXPECT_TRUE(by_number.go_to(3));
  by_number.recall();
  by_number.show_deleted(false);
  EXPECT_EQ(walk(by_number), (std::vector<std::uint32_t>{2, 3, 5}));

  for (std::uint32_t r : {2u, 3u, 5u}) t.delete_record(r);
  // by_serial still hides deleted records, so a table full of them looks empty: both flags are
  // set, but eof stays at 7 because the records are still in the file.
  expect_place(by_serial, by_serial.go_top(), {false, 7, true, true}, "all deleted");
  EXPECT_EQ(by_serial.count(), 0u);
}

TEST_F(cursor_test, a_filter_hides_records_from_moves_and_counts) {
  rows(8);
  cursor c(t);
  c.set_order("sorszam");
  // Passes even days, which are records 2, 4, 6 and 8. Serials fall as record numbers rise, so the
  // walk by serial meets 8 first.
  c.set_filter([](const record_view& r) { return r.date("kdat")->day() % 2 == 0; });
  EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{8, 6, 4, 2}));
  EXPECT_EQ(c.count(), 4u);
  t.delete_record(4);
  EXPECT_EQ(c.count(), 3u);
  // The filter still applies here; just the deleted record 4 is counted again, giving 4 and not 8.
  EXPECT_EQ(c.count_with_deleted(), 4u);
  EXPECT_FALSE(c.seek(serial(8))) << "record 1 holds serial 8 but is filtered out";
  EXPECT_TRUE(c.eof());
  c.set_filter({});
  EXPECT_TRUE(c.seek(serial(8)));
}

TEST_F(cursor_test, a_write_through_one_cursor_is_seen_by_another) {
  rows(5);  // serials 5 4 3 2 1 in records 1..5
  cursor form(t), grid(t);
  grid.set_order("sorszam");
  ASSERT_TRUE(form.go_to(2));
  ASSERT_TRUE(grid.seek(serial(4)));
  ASSERT_EQ(grid.recno(), 2u);

  form.replace_raw("sorszam", serial(9));  // moves record 2 to the end of the order
  EXPECT_EQ(grid.text("sorszam"), "     9");
  // Serials now run 1, 2, 3, 5, 9 in records 5, 4, 3, 1, 2. Record 2 is last, so this step ends at
  // eof and the step back returns to record 2.
  EXPECT_FALSE(grid.skip(1)) << "the grid follows its record to its new place";
  EXPECT_TRUE(grid.skip(-1));
  EXPECT_EQ(grid.recno(), 2u);
  EXPECT_TRUE(grid.skip(-1));
  EXPECT_EQ(grid.recno(), 1u);  // serial 5

  form.delete_record();
  EXPECT_EQ(walk(grid), (std::vector<std::uint32_t>{5, 4, 3, 1}));
  const std::uint32_t added = grid.append_blank();
  // The deleted record 2 keeps its slot until a pack, so the new record is number 6.
  EXPECT_EQ(added, 6u);
  EXPECT_EQ(grid.recno(), 6u);
  EXPECT_TRUE(form.go_to(6));
  EXPECT_TAGS_MATCH(t);
}

TEST_F(cursor_test, pack_and_zap_put_every_cursor_on_the_top_record) {
  rows(5);
  cursor a(t), b(t);
  b.set_order("sorszam");
  ASSERT_TRUE(a.go_to(4));
  // Neither cursor stands on its top record before the pack, so the checks below can tell a reset
  // from a cursor that stayed put.
  ASSERT_TRUE(b.go_bottom());
  t.delete_record(1);
  t.pack();
  // Dropping record 1 renumbers records 2 to 5 as 1 to 4, with serials 4, 3, 2, 1. Record 1 is now
  // the one with serial 4.
  EXPECT_EQ(a.record().recno(), 1u);
  EXPECT_EQ(a.text("sorszam"), "     4");
  EXPECT_TRUE(b.skip(1));
  EXPECT_EQ(b.text("sorszam"), "     2") << "top of the sorszam order is serial 1, then 2";
  t.zap();
  EXPECT_FALSE(b.skip(0));
  EXPECT_TRUE(b.eof());
}

TEST_F(cursor_test, a_rollback_of_an_append_leaves_the_cursor_at_eof) {
  rows(3);
  // Keeps the appended record unflushed, so that discard() can take it back from under the cursor.
  t.set_auto_flush(false);
  cursor c(t);
  c.set_order("sorszam");
  c.append_blank();
  EXPECT_EQ(c.recno(), 4u);
  t.discard();
  EXPECT_FALSE(c.skip(0));
  EXPECT_TRUE(c.eof());
  EXPECT_TRUE(c.skip(-1));
  EXPECT_EQ(c.recno(), 1u) << "the last in sorszam order is serial 3, record 1";
}

TEST_F(cursor_test, the_order_can_change_under_the_current_record) {
  rows(4);
  cursor c(t);
  ASSERT_TRUE(c.go_to(3));
  c.set_order("sorszam");
  EXPECT_EQ(c.recno(), 3u);
  // Record 3 holds serial 2, and the next serial, 3, is in record 2. Back in record order, the
  // step from 2 leads to 3.
  EXPECT_TRUE(c.skip(1));
  EXPECT_EQ(c.recno(), 2u);
  c.set_order("");
  EXPECT_TRUE(c.skip(1));
  EXPECT_EQ(c.recno(), 3u);
  EXPECT_THROW(c.set_order("nincs"), std::invalid_argument);
  // seek() needs an active order, and the refused set_order() above did not leave one.
  EXPECT_THROW(c.seek("x"), std::logic_error);
}

// A cursor in record order keeps moving after the table reread its pages
// (another desk's commit seen, a rollback): there is no tag to follow.
TEST_F(cursor_test, a_cursor_without_an_order_moves_on_after_the_table_is_reread) {
  rows(3);
  // Puts the three rows in the file first, so the discard() below makes the table reread them and
  // does not drop them.
  t.flush();
  cursor c(t);
  ASSERT_TRUE(c.go_top());
  t.discard();
  EXPECT_TRUE(c.skip(1));
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_TRUE(c.go_top());
  EXPECT_EQ(c.recno(), 1u);
}

}  // namespace
}  // namespace balnex::store
