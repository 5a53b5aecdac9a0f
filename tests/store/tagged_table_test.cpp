// A table with its tags: every kind of write keeps the tags in step with
// the records, and flushing keeps the index's table stamp current, so a
// reopen trusts the index without rebuilding it.
#include <gtest/gtest.h>

#include <random>

#include "store/tagged_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

// Runs tables and their indexes on one in-memory file system, so a test can close a table, reopen
// it and compare the bytes of its files. A test starts from make, which creates empty files, and
// adds rows with fill; open attaches to whatever files are there. Only fs carries state from one
// table object to the next. Dropping the old object before opening another therefore stands for a
// restart of the program.
class tagged_table_test : public ::testing::Test {
 protected:
  std::unique_ptr<tagged_table> make(bool auto_flush = true) {
    table_options o = test_options();
    o.auto_flush = auto_flush;
    {
      // The scope ends the creating object before open runs, so the tests work on a table that
      // came through the normal opening path.
      tagged_table created =
          tagged_table::create(fs, "forgdat.dbf", forgdat_def().fields, forgdat_def().tags, o);
    }
    return open(auto_flush);
  }
  std::unique_ptr<tagged_table> open(bool auto_flush = true,
                                     std::span<const tag_def> tags = forgdat_def().tags) {
    table_options o = test_options();
    o.auto_flush = auto_flush;
    return std::make_unique<tagged_table>(fs, "forgdat.dbf", tags, o);
  }
  // Equal seeds give equal rows within one build, so a failure can be repeated; another seed adds
  // different rows.
  void fill(tagged_table& t, int n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    const char* codes[] = {"215000310", "215020020", "216130320", "222110000", "211000000"};
    for (int i = 0; i < n; ++i) {
      // About a quarter of the dates stay empty, to put empty keys into the tags. Days stop at 28
      // because day() dereferences the result of from_ymd, which must hold a valid date in any
      // month.
      Date d = rng() % 4 == 0 ? Date{} : day(2024, 1 + int(rng() % 12), 1 + int(rng() % 28));
      // Forty serial numbers and five codes force duplicate keys: 200 rows cannot all differ in
      // either field.
      add_occasion(t, {1 + int(rng() % 40), codes[rng() % 5], d, int(rng() % 5000)});
    }
  }
  memory_vfs fs;
};

TEST_F(tagged_table_test, every_kind_of_write_keeps_the_tags_in_step) {
  auto t = make();
  fill(*t, 200);
  EXPECT_TAGS_MATCH(*t);
  ASSERT_EQ(t->tag_count(), 3u);

  const std::size_t cikk = t->field_index("cikk"), kdat = t->field_index("kdat"),
                    sorszam = t->field_index("sorszam"), terit = t->field_index("terit");
  // The last round has r = 197, so r + 3 ends exactly at record 200, and no record is changed
  // twice.
  for (std::uint32_t r = 1; r <= 200; r += 7) {
    t->replace_text(r, cikk, "219000000");                      // in sorcikk and sordat
    t->replace_date(r + 1, kdat, day(2023, 12, 31));            // in sordat only
    // Serials from 1001 up lie outside the 1 to 40 that fill uses, so the key really moves.
    t->replace_raw(r + 2, sorszam, serial(int(r) + 1000));      // in all three
    t->replace_number(r + 3, terit, Decimal::from_integer(r));  // in none
  }
  t->replace_date(5, kdat, Date{});
  EXPECT_TAGS_MATCH(*t);

  for (std::uint32_t r = 3; r <= 200; r += 5) t->delete_record(r);
  // Steps of 15 from 3 hit only records just deleted: 40 are deleted, 14 recalled, 26 stay
  // deleted.
  for (std::uint32_t r = 3; r <= 200; r += 15) t->recall(r);
  t->append_blank();
  EXPECT_TAGS_MATCH(*t);
  // 200 filled records and one blank.
  EXPECT_EQ(t->index().entry_count(0), 201u) << "deleted records keep their entries";

  t->pack();
  EXPECT_EQ(t->record_count_with_deleted(), t->record_count());
  EXPECT_TAGS_MATCH(*t);

  t->add_column({"megj", field_type::character, 10, 0});
  t->widen_column("cikk", 12);
  EXPECT_TAGS_MATCH(*t);
  // Twelve characters use the whole widened field, so the keys must have grown with it.
  t->replace_text(1, "cikk", "215000310ABC");
  EXPECT_TAGS_MATCH(*t);

  {
    table other = table::create(fs, "other.dbf", forgdat_def().fields, test_options());
    auto r = other.new_record();
    r.set_raw("sorszam", serial(77));
    r.set_text("cikk", "215000310");
    other.append(r);
    other.append(r);
    other.delete_record(2);
    // Of the two equal records in the source, the second is deleted and is not taken over.
    EXPECT_EQ(t->append_from(other), 1u);
  }
  EXPECT_TAGS_MATCH(*t);

  t->zap();
  EXPECT_EQ(t->index().entry_count(0), 0u);
  add_occasion(*t, {1, "215000310", day(2024, 1, 2)});
  EXPECT_TAGS_MATCH(*t);
}

TEST_F(tagged_table_test, reopening_after_writes_uses_the_index_as_it_is) {
  {
    auto t = make();
    fill(*t, 100);
    t->replace_text(10, "cikk", "219000000");
    t->delete_record(11);
  }
  auto t = open();
  EXPECT_FALSE(t->index_was_rebuilt());
  EXPECT_TAGS_MATCH(*t);
  t->pack();
  // Without this reset the assignment would construct the new table while the old one is still
  // open on the same files.
  t.reset();
  t = open();
  EXPECT_FALSE(t->index_was_rebuilt());
  EXPECT_TAGS_MATCH(*t);
}

TEST_F(tagged_table_test, without_auto_flush_nothing_reaches_the_files_until_flush) {
  auto t = make(false);
  fill(*t, 50);
  t->flush();
  const auto table_bytes = fs.file_bytes("forgdat.dbf");
  const auto index_bytes = fs.file_bytes("forgdat.cdx");

  fill(*t, 30, 99);
  t->replace_text(3, "cikk", "219000000");
  t->zap();
  fill(*t, 5, 5);
  EXPECT_EQ(fs.file_bytes("forgdat.dbf"), table_bytes);
  EXPECT_EQ(fs.file_bytes("forgdat.cdx"), index_bytes);
  // Unchanged files alone would also fit writes that were lost; the dirty pages show that the
  // changes are held in memory.
  EXPECT_FALSE(t->table_pages().dirty_pages().empty());
  EXPECT_FALSE(t->index_pages()->dirty_pages().empty());

  // Goes back to the last flush, even across the zap: the 50 records return.
  t->discard();
  EXPECT_EQ(t->record_count_with_deleted(), 50u);
  EXPECT_TAGS_MATCH(*t);

  fill(*t, 30, 99);
  t->flush();
  t->sync();
  t.reset();
  t = open();
  EXPECT_FALSE(t->index_was_rebuilt());
  EXPECT_EQ(t->record_count_with_deleted(), 80u);
  EXPECT_TAGS_MATCH(*t);
}

TEST_F(tagged_table_test, a_failed_write_with_auto_flush_is_undone_or_found_on_reopen) {
  auto t = make();
  fill(*t, 20);
  const auto table_bytes = fs.file_bytes("forgdat.dbf");
  const auto index_bytes = fs.file_bytes("forgdat.cdx");
  auto fail_writes_to = [&](std::filesystem::path file) {
    // The hook keeps its own copy of the path, since it outlives the call that sets it.
    fs.set_hook([file](const vfs_event& e) {
      if (e.op == vfs_op::write && e.path == file) throw store_error("disk full");
    });
  };
  // The table's own write fails: nothing reached either file.
  fail_writes_to("forgdat.dbf");
  EXPECT_THROW(add_occasion(*t, {5, "215000310", day(2024, 3, 3)}), store_error);
  EXPECT_THROW(t->replace_text(2, "cikk", "219000000"), store_error);
  fs.set_hook({});
  EXPECT_EQ(t->record_count_with_deleted(), 20u);
  EXPECT_TAGS_MATCH(*t);
  EXPECT_EQ(fs.file_bytes("forgdat.dbf"), table_bytes);
  EXPECT_EQ(fs.file_bytes("forgdat.cdx"), index_bytes);

  // The index's write fails after the table's: the record stays, and the
  // index, whose stamp is now old, is rebuilt on the next open.
  fail_writes_to("forgdat.cdx");
  EXPECT_THROW(add_occasion(*t, {5, "215000310", day(2024, 3, 3)}), store_error);
  fs.set_hook({});
  t.reset();
  t = open();
  ASSERT_TRUE(t->index_was_rebuilt());
  EXPECT_EQ(t->index_was_rebuilt()->why, index_repair::reason::signature_mismatch);
  EXPECT_EQ(t->record_count_with_deleted(), 21u);
  EXPECT_TAGS_MATCH(*t);
}

// A writer of a free table killed at any write (each cut point in turn:
// everything before it reached the files, nothing after): the next open
// finds an index that fits the table, or rebuilds it, never one whose
// stamp fits over tree pages that were never written.
TEST_F(tagged_table_test, a_writer_killed_at_any_write_leaves_an_index_that_fits_or_is_rebuilt) {
  // The returned table is dropped at once, leaving empty files on fs.
  make();
  {
    auto t = open();
    fill(*t, 400);
  }
  const auto table_bytes = fs.file_bytes("forgdat.dbf");
  const auto index_bytes = fs.file_bytes("forgdat.cdx");
  int cuts = 0;
  // With cut = 3, two writes pass and the third throws. The loop ends at the first cut the run
  // never reaches.
  for (int cut = 1;; ++cut) {
    // Each round starts from the same 400 records, so the cut is the only difference between
    // rounds.
    fs.put_file("forgdat.dbf", table_bytes);
    fs.put_file("forgdat.cdx", index_bytes);
    int writes = 0;
    bool stopped = false;
    fs.set_hook([&](const vfs_event& e) {
      if (e.op != vfs_op::write && e.op != vfs_op::truncate) return;
      if (stopped || ++writes == cut) {
        stopped = true;  // the process is dead: nothing more reaches a file
        throw store_error("killed");
      }
    });
    try {
      // The table is destroyed while the hook is still set, so writes during unwinding fail too.
      auto t = open();
      t->replace_text(200, "cikk", "219000000");
      t->replace_text(7, "cikk", "211000000");
      add_occasion(*t, {41, "215000310", day(2024, 3, 3)});
    } catch (const store_error&) {
    }
    fs.set_hook({});
    if (!stopped) break;
    ++cuts;
    auto t = open();
    EXPECT_TAGS_MATCH(*t);
  }
  // Guards against a loop that ends early and proves nothing; three changes, each touching table
  // and index, give at least six cuts.
  EXPECT_GE(cuts, 6);
}

TEST_F(tagged_table_test, tags_beyond_the_expected_ones_are_kept_and_maintained) {
  const tag_def extra{"terit", {{"terit"}}, false};
  {
    auto t = make();
    fill(*t, 30);
    t->rebuild_tags(std::span(&extra, 1), rebuild_mode::keep_others);
    EXPECT_EQ(t->tag_count(), 4u);
  }
  auto t = open();
  EXPECT_FALSE(t->index_was_rebuilt()) << "extra tags alone are no reason to rebuild";
  ASSERT_TRUE(t->find_tag("terit"));
  // Fill gives terit values from 0 to 4999, so -1 must bring record 4 to the front of the extra
  // tag.
  t->replace_number(4, "terit", Decimal::from_integer(-1));
  EXPECT_TAGS_MATCH(*t);
  EXPECT_EQ(tag_order(*t, "terit").front(), 4u);

  t->rebuild_tags(forgdat_def().tags, rebuild_mode::drop_others);
  EXPECT_EQ(t->tag_count(), 3u);
  EXPECT_FALSE(t->find_tag("terit"));
  EXPECT_TAGS_MATCH(*t);
}

TEST_F(tagged_table_test, a_table_without_tags_gets_no_index_until_one_is_built) {
  const table_def& def = table_definition("tbhiba");
  {
    tagged_table t = tagged_table::create(fs, "tbhiba.dbf", def.fields, def.tags, test_options());
    EXPECT_FALSE(t.has_index());
    t.append_blank();
  }
  EXPECT_FALSE(fs.exists("tbhiba.cdx"));
  tagged_table t(fs, "tbhiba.dbf", {}, test_options());
  EXPECT_FALSE(t.index_was_rebuilt());
  const tag_def by_serial{"sorszam", {{"SORSZAM"}}, false};
  // The record appended earlier gets its entry from this build, the next one from the append
  // itself; the check below covers both.
  t.rebuild_tags(std::span(&by_serial, 1), rebuild_mode::keep_others);
  EXPECT_TRUE(fs.exists("tbhiba.cdx"));
  t.append_blank();
  EXPECT_TAGS_MATCH(t);
}

}  // namespace
}  // namespace balnex::store
