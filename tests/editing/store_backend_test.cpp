// The controller's backend on the store: moves on the selected work area,
// the container's transactions, record locks between two users, and the
// selection the hook dispatcher restores.
#include <gtest/gtest.h>

#include "editing/store_backend.h"
#include "proba_database.h"
#include "store/container/container.h"
#include "store/file/memory_vfs.h"
#include "store/cursor/work_area.h"

namespace balnex::editing::testing {
namespace {

// Drives store_backend over an in-memory file system, so two sessions on one folder can compete
// without touching a disk. SetUp writes the table, registers it in a container and opens the first
// session; open_session builds further ones over the same files. The tests then move, append,
// lock, commit and reselect through the backend, and check the result through the work area's
// pointer or through the other session.
const std::filesystem::path folder = "/prog/D123456";

struct store_backend_test : ::testing::Test {
  store::memory_vfs fs;
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;

  void SetUp() override {
    {
      // The records get their numbers in the order of appending: C is 1, A is 2, D is 3 and B is
      // 4. In the kod order, with D deleted, a walk gives A, B, C, so file order and walk order
      // differ on purpose.
      auto t = store::tagged_table::create(fs, folder / "proba.dbf", proba_fields(), proba_tags());
      for (const char* kod : {"C", "A", "D", "B"}) {
        auto r = t.new_record();
        r.set_text("kod", kod);
        t.append(r);
      }
      t.delete_record(3);  // "D"
    }
    store::container::create(fs, folder);
    {
      auto c = store::container::open(fs, folder);
      c->add_table("proba", "proba.dbf");
      c->close();
    }
    areas = open_session(db);
  }
  void TearDown() override {
    // The work areas hold a plain pointer to the container, so they must go first.
    areas.reset();
    db.reset();
  }

  // Another user of the same folder.
  std::unique_ptr<store::work_areas> open_session(std::unique_ptr<store::container>& c) {
    c = store::container::open(fs, folder);
    auto a = std::make_unique<store::work_areas>(fs, folder.parent_path());
    a->set_current_container(c.get());
    a->open({"proba", "", "kod"});
    a->select("proba");
    return a;
  }
  std::string kod() { return areas->area("proba").pointer().text("kod"); }
};

TEST_F(store_backend_test, moves_in_the_selected_area_s_order_and_skip_deleted_records) {
  store_backend b(*areas);
  b.go_top();
  EXPECT_EQ(kod(), "A");
  // Skipping back from the first record raises bof but leaves the pointer on that record, unlike
  // eof, which lies beyond the last one.
  b.skip(-1);
  EXPECT_TRUE(b.bof());
  EXPECT_EQ(kod(), "A");
  b.go_bottom();
  EXPECT_EQ(kod(), "C");
  b.skip(1);
  EXPECT_TRUE(b.eof());
  // The end position is one past the records in the file: 4 records, the deleted one included,
  // give 5.
  EXPECT_EQ(b.recno(), 5u);
  EXPECT_EQ(b.record_count(), 4u) << "deleted records count in the file";
  b.go_to(3);
  EXPECT_TRUE(b.eof()) << "a deleted record cannot be made current";
}

TEST_F(store_backend_test, a_rolled_back_append_leaves_the_pointer_at_the_end) {
  store_backend b(*areas);
  b.go_top();
  b.begin_transaction();
  b.append_blank();
  // The appended record takes number 5, the same number the end position had; only eof() tells the
  // two apart, which is why both are checked before and after the rollback.
  EXPECT_EQ(b.recno(), 5u);
  EXPECT_FALSE(b.eof());
  b.rollback();
  EXPECT_TRUE(b.eof());
  EXPECT_EQ(b.record_count(), 4u);

  b.begin_transaction();
  b.append_blank();
  EXPECT_TRUE(b.commit());
  EXPECT_EQ(b.record_count(), 5u);
  EXPECT_EQ(b.recno(), 5u);
}

TEST_F(store_backend_test, a_record_locked_by_another_user_is_refused_until_released) {
  std::unique_ptr<store::container> other_db;
  auto other = open_session(other_db);
  store::work_area& theirs = other->area("proba");
  // Locks go by record number, not by place in the order: record 2 is A, where go_top lands below.
  ASSERT_TRUE(theirs.lock_record(2));  // "A"

  store_backend b(*areas);
  b.go_top();
  EXPECT_FALSE(b.lock_current());
  theirs.unlock_all();
  EXPECT_TRUE(b.lock_current());
  EXPECT_FALSE(theirs.lock_record(2));
  b.begin_transaction();
  areas->area("proba").pointer().replace_text("nev", "Gyógyvíz");
  EXPECT_TRUE(b.commit());
  b.unlock_records();
  ASSERT_TRUE(theirs.lock_record(2));
  // Read through the other session's table, so the value must have reached the shared file and not
  // just the first session's buffer.
  EXPECT_EQ(theirs.table().record(2).text_trimmed("nev"), "Gyógyvíz");
  other.reset();
}

// Another user changed the same field without a lock: the commit is
// refused, the transaction stays open, and the next commit goes through.
TEST_F(store_backend_test, a_commit_over_another_users_change_of_the_same_field_is_refused_once) {
  std::unique_ptr<store::container> other_db;
  auto other = open_session(other_db);
  store_backend b(*areas);
  b.go_top();
  b.begin_transaction();
  areas->area("proba").pointer().replace_text("nev", "Gyógyvíz");
  // Written straight to the table by number, bypassing both the lock and the first session's
  // transaction.
  other->area("proba").table().replace_text(b.recno(), "nev", "Iszap");
  EXPECT_FALSE(b.commit());
  EXPECT_TRUE(areas->current_container()->transactions().in_transaction());
  EXPECT_EQ(areas->area("proba").pointer().text("nev"), "Gyógyvíz");
  // The second commit overwrites the other user's "Iszap": the refusal is a single warning, not a
  // lasting block.
  EXPECT_TRUE(b.commit());
  other->area("proba").pointer().go_top();
  EXPECT_EQ(other->area("proba").pointer().text("nev"), "Gyógyvíz");
  other.reset();
}

TEST_F(store_backend_test, reselect_brings_back_the_area_its_tag_and_hidden_deleted_records) {
  areas->open({"proba", "masik", ""});
  store_backend b(*areas);
  // The mark holds the alias and the order, taken before anything is disturbed; reselect works
  // from it alone.
  const selection_mark mark = b.selection();
  EXPECT_EQ(mark, (selection_mark{"proba", "kod"}));

  // A hook selects another area and changes the main area's order.
  store::cursor& main = areas->area("proba").pointer();
  main.set_order("");
  main.show_deleted(true);
  // Record 3 is the deleted D, reachable only because show_deleted is on.
  main.go_to(3);
  areas->select("masik");
  b.reselect(mark);
  EXPECT_EQ(areas->selected()->alias(), "proba");
  EXPECT_EQ(main.order(), "kod");
  EXPECT_EQ(kod(), "D") << "the pointer stays where the hook left it";
  b.go_top();
  // The three live records A, B and C are walked, and the third skip must reach the end.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(kod(), "D") << "deleted records are hidden again";
    b.skip(1);
  }
  EXPECT_TRUE(b.eof());
}

TEST_F(store_backend_test, needs_a_selected_area_and_a_container) {
  store_backend b(*areas);
  areas->select_none();
  EXPECT_THROW(b.go_top(), store::store_error);
  // With no area selected the selection is an empty mark, not an error, while a move throws.
  EXPECT_EQ(b.selection(), selection_mark{});
  areas->select("proba");
  areas->close_all();
  // With neither an open area nor a container, there is nothing a transaction could belong to.
  areas->set_current_container(nullptr);
  EXPECT_THROW(b.begin_transaction(), store::store_error);
}

}  // namespace
}  // namespace balnex::editing::testing
