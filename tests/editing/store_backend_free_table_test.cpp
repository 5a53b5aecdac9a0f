// The controller's backend on a free table (outside any container): the
// edit is written under the record lock while another desk keeps using the
// table, and a rollback leaves the file as it was (another desk's appends
// kept); with and without a current container.
#include <gtest/gtest.h>

#include "editing/store_backend.h"
#include "proba_database.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/file/memory_vfs.h"

namespace balnex::editing::testing {
namespace {

const std::filesystem::path program = "/prog";

struct free_table_test : ::testing::TestWithParam<bool> {
  store::memory_vfs fs;
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;

  void SetUp() override {
    {
      auto t = store::tagged_table::create(fs, program / "proba.dbf", proba_fields(), proba_tags());
      for (const char* kod : {"A", "B"}) {
        auto r = t.new_record();
        r.set_text("kod", kod);
        t.append(r);
      }
    }
    areas = std::make_unique<store::work_areas>(fs, program);
    if (GetParam()) {  // a company's database is current, proba is not in it
      store::container::create(fs, program / "D123456");
      db = store::container::open(fs, program / "D123456");
      areas->set_current_container(db.get());
    }
    areas->open({"proba", "", "kod"});
    areas->select("proba");
  }
  void TearDown() override {
    areas.reset();
    db.reset();
  }
  // What another program reading the file sees.
  std::vector<std::string> on_file() {
    store::table_options o;
    o.mode = store::open_mode::read_only;
    store::table t = store::table::open(fs, program / "proba.dbf", o);
    std::vector<std::string> out;
    for (std::uint32_t i = 1; i <= t.record_count_with_deleted(); ++i)
      out.push_back(t.record(i).text_trimmed("kod") + (t.is_deleted(i) ? "*" : ""));
    return out;
  }
};

TEST_P(free_table_test, an_edit_is_saved_under_the_lock_while_others_use_the_table) {
  store_backend b(*areas);
  store::cursor& p = areas->area("proba").pointer();
  b.go_top();
  ASSERT_FALSE(areas->area("proba").in_container());
  ASSERT_TRUE(b.lock_current());
  b.begin_transaction();
  p.replace_text("kod", "X");
  // Another desk opens and appends meanwhile, but cannot take the record.
  store::work_areas other(fs, program);
  store::work_area& o = other.open({"proba", "masik"});
  EXPECT_FALSE(o.lock_record(1));
  o.pointer().append_blank();
  EXPECT_TRUE(b.commit());
  b.unlock_records();
  EXPECT_EQ(on_file(), (std::vector<std::string>{"X", "B", ""}));
  EXPECT_TRUE(o.lock_record(1));
  o.unlock_all();
}

TEST_P(free_table_test, a_rollback_leaves_the_file_as_it_was) {
  store_backend b(*areas);
  store::cursor& p = areas->area("proba").pointer();
  b.go_top();
  ASSERT_TRUE(b.lock_current());
  b.begin_transaction();
  p.replace_text("kod", "X");
  b.delete_current();
  store::work_areas other(fs, program);
  other.open({"proba", "masik"}).pointer().append_blank();  // another desk's record stays
  b.rollback();
  b.unlock_records();
  EXPECT_EQ(on_file(), (std::vector<std::string>{"A", "B", ""}));
  b.go_top();
  EXPECT_EQ(p.text("kod"), "");
  p.skip(1);
  EXPECT_EQ(p.text("kod"), "A");
}

TEST_P(free_table_test, a_rolled_back_append_is_deleted) {
  store_backend b(*areas);
  store::cursor& p = areas->area("proba").pointer();
  b.go_top();
  b.begin_transaction();
  b.append_blank();
  ASSERT_TRUE(b.lock_current());
  p.replace_text("kod", "C");
  b.rollback();
  b.unlock_records();
  EXPECT_EQ(on_file(), (std::vector<std::string>{"A", "B", "*"}));
  EXPECT_EQ(b.record_count(), 3u);
  EXPECT_FALSE(b.eof()) << "back on the record shown before";
  EXPECT_EQ(p.text("kod"), "A");
}

INSTANTIATE_TEST_SUITE_P(with_and_without_a_company, free_table_test, ::testing::Bool());

}  // namespace
}  // namespace balnex::editing::testing
