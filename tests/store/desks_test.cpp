// Several desks on one container: commits over another desk's commit, true
// conflicts, record numbers that move, unique values and seeing the other
// desks' work. Two sessions on one memory file system behave like two
// processes (handles, locks and files are shared); the same paths run
// between real processes in desks_process_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <thread>

#include "store/container/commit_conflict.h"
#include "store/container/transaction.h"
#include "store/cursor/cursor.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::append_prescription;
using testing::serial_text;
using testing::tag_problems;

const std::filesystem::path folder = "/prog/D123456";

transaction_options quick_look() {
  transaction_options o;
  o.look_interval = std::chrono::milliseconds::zero();
  return o;
}

struct desk : testing::program_session {
  explicit desk(vfs& fs, transaction_options options = quick_look())
      : program_session(fs, folder, options) {}
  work_area& area(const char* alias) { return areas->area(alias); }
};

// How many records of the table have serial `serial`.
std::size_t rows_of(tagged_table& t, int serial) {
  std::size_t n = 0;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    n += t.record(r).raw("sorszam") == serial_text(serial);
  return n;
}

struct desks_test : ::testing::Test {
  memory_vfs fs;
  void SetUp() override {
    testing::make_code_folder(fs, folder);
    desk s(fs);
    testing::fill_master_data(*s.areas);
    for (int n = 1; n <= 5; ++n) append_prescription(*s.areas, n);
  }
};

// Two desks each append a prescription in a transaction of their own; the
// later commit puts its records after the earlier one's, and says so.
TEST_F(desks_test, overlapping_appends_both_land_and_the_later_ones_move) {
  desk a(fs);
  desk b(fs);
  a.tx().begin();
  b.tx().begin();
  append_prescription(*a.areas, 6);
  append_prescription(*b.areas, 7);
  // b's form stands on its new header (record 6 in b's view).
  cursor& pointer = b.area("forg").pointer();
  ASSERT_TRUE(pointer.go_to(6));
  cursor in_order(b.area("forgdat").table());
  in_order.set_order("sorszam");
  ASSERT_TRUE(in_order.seek(serial_text(7)));
  const std::uint32_t occasion = in_order.recno();

  EXPECT_FALSE(a.tx().commit().reapplied);
  const commit_outcome outcome = b.tx().commit();
  EXPECT_TRUE(outcome.reapplied);
  std::map<std::string, std::vector<tagged_table::record_move>> moves;
  for (const auto& m : outcome.moves) moves[m.table] = m.moves;
  EXPECT_EQ(moves["forg.dbf"], (std::vector<tagged_table::record_move>{{6, 7}}));
  EXPECT_EQ(moves["forgtet.dbf"].size(), 3u);
  EXPECT_EQ(moves["forgdat.dbf"].size(), 30u);
  EXPECT_EQ(moves["forgdat.dbf"].front(), (tagged_table::record_move{151, 181}));

  EXPECT_EQ(pointer.recno(), 7u);
  EXPECT_EQ(pointer.record().raw("sorszam"), serial_text(7));
  EXPECT_EQ(in_order.recno(), occasion + 30);
  EXPECT_EQ(in_order.record().raw("sorszam"), serial_text(7));
  for (desk* d : {&a, &b}) {
    d->tx().refresh();
    for (const char* alias : {"forg", "forgtet", "forgdat"}) {
      EXPECT_EQ(rows_of(d->area(alias).table(), 6), rows_of(d->area(alias).table(), 7)) << alias;
    }
    EXPECT_EQ(d->area("forgdat").table().record_count(), 7u * 30);
    EXPECT_EQ(tag_problems(*d->areas), "");
  }
  desk fresh(fs);
  EXPECT_EQ(tag_problems(*fresh.areas), "");
  EXPECT_EQ(fresh.area("forg").table().record(7).raw("sorszam"), serial_text(7));
}

// What a transaction changes in place (under its record lock, or not) is
// made again on the tables as another desk left them: rewritten fields,
// delete and recall marks, with their index entries.
TEST_F(desks_test, rewrites_deletes_and_recalls_are_made_again_over_another_commit) {
  desk a(fs);
  desk b(fs);
  work_area& forg = b.area("forg");
  ASSERT_TRUE(forg.lock_record(2));
  b.tx().begin();
  forg.table().replace_text(2, "taj", "222222222");
  forg.table().delete_record(3);
  forg.table().delete_record(4);
  forg.table().recall(4);
  a.tx().begin();
  append_prescription(*a.areas, 6);
  a.area("forg").table().replace_text(5, "bno", "M5450");
  a.tx().commit();
  EXPECT_TRUE(b.tx().commit().reapplied);
  EXPECT_FALSE(forg.holds_lock(2));

  desk c(fs);
  tagged_table& t = c.area("forg").table();
  EXPECT_EQ(t.record(2).text_trimmed("taj"), "222222222");
  EXPECT_TRUE(t.is_deleted(3));
  EXPECT_FALSE(t.is_deleted(4));
  EXPECT_EQ(t.record(5).text_trimmed("bno"), "M5450");
  EXPECT_EQ(t.record_count(), 5u);
  cursor by_taj(t);
  by_taj.set_order("taj");
  EXPECT_TRUE(by_taj.seek("222222222"));
  EXPECT_EQ(by_taj.recno(), 2u);
  EXPECT_EQ(tag_problems(*c.areas), "");
}

// Two desks change one record without a lock: fields only one of them
// changed are merged; a field both changed is a true conflict.
TEST_F(desks_test, a_true_conflict_is_refused_with_its_message_and_saved_again) {
  desk a(fs);
  desk b(fs);
  tagged_table& ceg_a = a.area("ceg").table();
  tagged_table& ceg_b = b.area("ceg").table();

  a.tx().begin();
  b.tx().begin();
  ceg_a.replace_number(1, "tbsorsz", Decimal(41));
  ceg_b.replace_text(1, "varos", "Eger");
  append_prescription(*b.areas, 7);
  a.tx().commit();
  EXPECT_TRUE(b.tx().commit().reapplied) << "different fields of one record merge";
  EXPECT_EQ(ceg_b.record(1).number("tbsorsz"), Decimal(41));
  EXPECT_EQ(ceg_b.record(1).text_trimmed("varos"), "Eger");

  a.tx().begin();
  b.tx().begin();
  ceg_a.replace_text(1, "varos", "Gyula");
  ceg_b.replace_text(1, "varos", "Pécs");
  append_prescription(*b.areas, 8);
  a.tx().commit();
  try {
    b.tx().commit();
    FAIL() << "a field both desks changed was written over";
  } catch (const commit_conflict& e) {
    EXPECT_EQ(e.records(), (std::vector<conflicting_record>{{"ceg.dbf", 1}}));
    EXPECT_EQ(commit_conflict::user_message().text,
              "Egy másik munkahely időközben ugyanezt a tételt módosította.\n"
              "Ha ismét a Mentés gombot választja, az itt rögzített adatok kerülnek a helyére; "
              "a Visszaállítás elveti az itt rögzített módosítást.");
  }
  // Nothing typed is lost: the transaction is open as it was.
  EXPECT_TRUE(b.tx().in_transaction());
  EXPECT_EQ(ceg_b.record(1).text_trimmed("varos"), "Pécs");
  EXPECT_EQ(rows_of(b.area("forgdat").table(), 8), 30u);
  // Save again: the other desk's change has been told, so it is written over.
  EXPECT_TRUE(b.tx().commit().reapplied);
  a.tx().refresh();
  EXPECT_EQ(ceg_a.record(1).text_trimmed("varos"), "Pécs");
  EXPECT_EQ(rows_of(a.area("forgdat").table(), 8), 30u);
  EXPECT_EQ(tag_problems(*a.areas), "");
}

TEST_F(desks_test, a_conflict_told_once_comes_again_when_the_other_desk_changes_it_again) {
  desk a(fs);
  desk b(fs);
  b.tx().begin();
  b.area("forg").table().replace_text(1, "taj", "111111111");
  for (const char* taj : {"999999991", "999999992"}) {
    a.tx().begin();
    a.area("forg").table().replace_text(1, "taj", taj);
    a.tx().commit();
    EXPECT_THROW(b.tx().commit(), commit_conflict);
  }
  b.tx().rollback();
  b.tx().refresh();
  EXPECT_EQ(b.area("forg").table().record(1).text_trimmed("taj"), "999999992");
}

// Deleting a record the other desk changed, or changing one it deleted,
// would make one desk's work vanish.
TEST_F(desks_test, a_delete_against_a_change_is_a_conflict_and_the_same_delete_is_not) {
  auto del = [](tagged_table& t) { t.delete_record(2); };
  auto change = [](tagged_table& t) { t.replace_text(2, "bno", "X0000"); };
  const struct {
    std::function<void(tagged_table&)> first, second;
    bool conflict;
  } cases[] = {{del, change, true}, {change, del, true}, {del, del, false}};
  for (const auto& c : cases) {
    desk a(fs);
    desk b(fs);
    a.tx().begin();
    b.tx().begin();
    c.first(a.area("forg").table());
    c.second(b.area("forg").table());
    a.tx().commit();
    if (c.conflict) {
      EXPECT_THROW(b.tx().commit(), commit_conflict);
      b.tx().rollback();
    } else {
      EXPECT_NO_THROW(b.tx().commit());
    }
    // Put the record back for the next case.
    a.tx().refresh();
    a.area("forg").table().recall(2);
  }
}

// A single write outside a transaction commits at once; another desk's
// commit just before it does not refuse it.
TEST_F(desks_test, a_lone_append_lands_after_the_other_desks_and_returns_its_number) {
  desk a(fs);
  desk b(fs);
  tagged_table& forghely_b = b.area("forghely").table();
  EXPECT_EQ(forghely_b.record_count_with_deleted(), 0u);
  auto r = a.area("forghely").table().new_record();
  r.set_text("forghely", "3001");
  a.area("forghely").table().append(r);
  // b's append brings its tables up to date first, so it lands after a's.
  auto mine = forghely_b.new_record();
  mine.set_text("forghely", "3002");
  EXPECT_EQ(forghely_b.append(mine), 2u);
  EXPECT_EQ(forghely_b.record(1).text_trimmed("forghely"), "3001");
}

// The next serial under the value lock: two desks that press New at the
// same moment get different ones; a rollback frees its own.
TEST_F(desks_test, unique_values_differ_between_desks_and_a_rollback_frees_its_own) {
  desk a(fs);
  desk b(fs);
  auto take = [](desk& d) { return d.area("forg").take_next_value("sorszam", "sorszam"); };
  EXPECT_THROW(take(a), store_error) << "only inside a transaction";
  a.tx().begin();
  b.tx().begin();
  // New appends the blank record first: blank serials do not count.
  a.area("forg").pointer().append_blank();
  EXPECT_EQ(take(a), 6u);
  EXPECT_EQ(take(b), 7u);
  EXPECT_EQ(take(a), 8u) << "a value this desk holds is skipped too";
  a.area("forg").pointer().replace_raw("sorszam", serial_text(6));
  a.tx().rollback();
  EXPECT_EQ(take(b), 6u) << "a's values are free again";
  b.tx().rollback();

  // A value committed while another transaction was open is seen in the
  // files, not in that transaction's pages.
  b.tx().begin();
  b.area("forgtet").table().replace_text(1, "cikknev", "X");
  a.tx().begin();
  EXPECT_EQ(take(a), 6u);
  append_prescription(*a.areas, 6);
  a.tx().commit();
  EXPECT_EQ(take(b), 7u);
  b.tx().commit();
}

// Moves, seeks and counts outside a transaction show the other desk's
// commits; with the default interval, once it has passed.
TEST_F(desks_test, a_cursor_a_seek_and_a_count_show_the_other_desks_commits) {
  desk a(fs);
  desk b(fs);
  cursor& forg_b = b.area("forg").pointer();
  forg_b.set_order("sorszam");
  a.tx().begin();
  append_prescription(*a.areas, 6);
  a.area("forg").table().replace_text(1, "taj", "123123123");
  a.tx().commit();
  EXPECT_TRUE(forg_b.go_bottom());
  EXPECT_EQ(forg_b.record().raw("sorszam"), serial_text(6));
  EXPECT_TRUE(forg_b.seek(serial_text(1)));
  EXPECT_EQ(forg_b.record().text_trimmed("taj"), "123123123");

  desk slow(fs, transaction_options{});
  cursor& forg_s = slow.area("forg").pointer();
  EXPECT_EQ(forg_s.count(), 6u);
  append_prescription(*a.areas, 7);
  std::this_thread::sleep_for(transaction_options{}.look_interval * 2);
  EXPECT_EQ(forg_s.count(), 7u);
  EXPECT_TRUE(forg_s.go_bottom());
  EXPECT_EQ(forg_s.record().raw("sorszam"), serial_text(7));

  // Inside a transaction the tables keep the state it began on.
  b.tx().begin();
  b.area("forgtet").table().replace_text(1, "cikknev", "X");
  append_prescription(*a.areas, 8);
  EXPECT_EQ(b.area("forg").pointer().count(), 7u);
  b.tx().commit();
  EXPECT_EQ(b.area("forg").pointer().count(), 8u);
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

// Undo at one desk after another desk saved leaves the other desk's
// records and every index as they were.
TEST_F(desks_test, a_rollback_after_another_desks_commit_keeps_its_index_entries) {
  desk a(fs);
  desk b(fs);
  a.tx().begin();
  a.area("forg").table().replace_text(1, "taj", "123123123");
  b.tx().begin();
  append_prescription(*b.areas, 6);
  b.tx().commit();
  a.tx().rollback();
  EXPECT_FALSE(a.area("forg").table().index_was_rebuilt());
  desk c(fs);
  EXPECT_EQ(tag_problems(*c.areas), "");
  cursor by_serial(c.area("forg").table());
  by_serial.set_order("sorszam");
  EXPECT_TRUE(by_serial.seek(serial_text(6)));
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

// A transaction reads the state it began on, also from pages it had not
// read when another desk committed (a cache of two pages makes every read
// one): records, counts and index walks fit together.
TEST_F(desks_test, a_transaction_reads_the_state_it_began_on_from_pages_read_later) {
  auto db = container::open(fs, folder, quick_look());
  table_options small = testing::test_options();
  small.cache_pages = 2;
  work_areas b(fs, folder.parent_path(), small);
  b.set_current_container(db.get());
  testing::open_core_tables(b);
  desk a(fs);

  db->transactions().begin();
  b.area("ceg").table().replace_text(1, "varos", "Eger");
  a.tx().begin();
  tagged_table& occasions_a = a.area("forgdat").table();
  for (std::uint32_t r = 1; r <= occasions_a.record_count_with_deleted(); r += 7)
    occasions_a.replace_text(r, "sorszam", serial_text(99));
  append_prescription(*a.areas, 6);
  append_prescription(*a.areas, 7);
  a.tx().commit();

  tagged_table& occasions = b.area("forgdat").table();
  cursor walk(occasions);
  walk.set_order("sorszam");
  std::size_t seen = 0;
  for (bool on = walk.go_top(); on; on = walk.skip()) {
    EXPECT_NE(walk.record().raw("sorszam"), serial_text(99)) << walk.recno();
    ++seen;
  }
  EXPECT_EQ(seen, 5u * 30);
  EXPECT_EQ(occasions.record_count_with_deleted(), 5u * 30);
  EXPECT_TRUE(db->transactions().commit().reapplied);
  EXPECT_EQ(occasions.record_count_with_deleted(), 7u * 30);
  EXPECT_EQ(tag_problems(b), "");
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

// A desk that looks again after another desk's commits reads only the
// pages those commits overwrote, and keeps every other page it had: what
// it shows then is what a desk opening the folder afresh reads.
TEST_F(desks_test, a_desk_catching_up_shows_exactly_what_a_fresh_desk_reads) {
  desk a(fs);
  desk b(fs);
  std::mt19937 rng(7);
  int serial = 6;
  for (int round = 0; round < 30; ++round) {
    // b has read every record, so its caches hold every page.
    EXPECT_EQ(testing::snapshot(*b.areas).size(), 4u);
    a.tx().begin();
    tagged_table& occasions = a.area("forgdat").table();
    for (int k = 0; k < 5; ++k) {
      const std::uint32_t r = 1 + rng() % occasions.record_count_with_deleted();
      occasions.replace_number(r, "kvaft", Decimal(static_cast<int>(rng() % 1000)));
      if (rng() % 3 == 0) occasions.delete_record(r);
    }
    if (rng() % 2 == 0) append_prescription(*a.areas, serial++);
    a.tx().commit();
    b.tx().refresh();
    desk fresh(fs);
    ASSERT_EQ(testing::snapshot(*b.areas), testing::snapshot(*fresh.areas)) << "round " << round;
    ASSERT_EQ(tag_problems(*b.areas), "") << "round " << round;
  }
}

}  // namespace
}  // namespace balnex::store
