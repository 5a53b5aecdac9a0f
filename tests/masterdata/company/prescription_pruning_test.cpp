// The deletion of old prescriptions: what is kept and how it is numbered,
// the backups, and that a failure at any point leaves the three tables as
// they were.
#include "masterdata/company/prescription_pruning.h"

#include <gtest/gtest.h>

#include "company_fixture.h"
#include "store/index/index_path.h"

namespace balnex::masterdata::testing {
namespace {

class pruning : public ::testing::Test {
 protected:
  void SetUp() override {
    f.add_prescriptions({{1, ymd(2023, 12, 31), 2},
                         {2, ymd(2024, 3, 5), 1},
                         {3, ymd(2024, 1, 1), 2},
                         {4, ymd(2024, 2, 10), 1},
                         {5, Date{}, 1}});
    // An item deleted by hand stays deleted in the backup and after a failure.
    f.with_table("forgtet", [](store::cursor& c) {
      c.append_blank();
      c.replace_text("sorszam", serial(2));
      c.replace_text("cikk", "111111111");
      c.delete_record();
    });
    for (const char* t : {"forg", "forgtet", "forgdat"}) before[t] = f.raw_rows(t);
  }

  bool all_listed() {
    for (const char* t : {"forg", "forgtet", "forgdat"})
      if (!f.db->find_table(t)) return false;
    return true;
  }

  code_folder_fixture f;
  std::map<std::string, std::vector<std::string>> before;
};

TEST_F(pruning, keeps_the_year_on_and_renumbers_in_date_order_with_items_and_occasions) {
  std::vector<int> progress;
  pruning_hooks hooks;
  hooks.progress = [&](int n) { progress.push_back(n); };
  const pruning_result r = prune_prescriptions(*f.areas, 2024, hooks);
  ASSERT_TRUE(r.done) << r.failure;
  EXPECT_EQ(r.kept, 3);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(all_listed());

  // Old 3 (2024.01.01) is 1, old 4 is 2, old 2 is 3; 2023.12.31 and the
  // undated one are gone with their items and occasions.
  EXPECT_EQ(f.keys("forg"), (std::vector<std::string>{serial(1), serial(2), serial(3)}));
  std::vector<std::string> dates;
  f.with_table("forg", [&](store::cursor& c) {
    for (bool on = c.go_top(); on; on = c.skip()) dates.push_back(c.date("datum")->to_text());
  });
  EXPECT_EQ(dates, (std::vector<std::string>{"2024.01.01", "2024.02.10", "2024.03.05"}));
  const auto item = code_folder_fixture::item_code;
  EXPECT_EQ(f.keys("forgtet", "sorcikk"),
            (std::vector<std::string>{serial(1) + "|" + item(3, 1), serial(1) + "|" + item(3, 2),
                                      serial(2) + "|" + item(4, 1),
                                      serial(3) + "|" + item(2, 1)}));
  EXPECT_EQ(f.keys("forgdat", "sorcikk"),
            (std::vector<std::string>{
                serial(1) + "|" + item(3, 1), serial(1) + "|" + item(3, 1),
                serial(1) + "|" + item(3, 2), serial(1) + "|" + item(3, 2),
                serial(2) + "|" + item(4, 1), serial(2) + "|" + item(4, 1),
                serial(3) + "|" + item(2, 1), serial(3) + "|" + item(2, 1)}));

  // The backups hold the tables as they were, deleted records included,
  // with their indexes; the temporary tables are gone.
  for (const char* t : {"forg", "forgtet", "forgdat"}) {
    const fs::path backup = f.folder / (backup_name(t) + ".dbf");
    EXPECT_EQ(f.raw_rows(backup.string()), before[t]) << t;
    EXPECT_TRUE(fs::exists(store::index_path_for(store::posix_vfs(), backup))) << t;
  }
  for (const char* t : {"forgxx", "forgtet_uj", "forgdat_uj"})
    EXPECT_FALSE(fs::exists(f.folder / (std::string(t) + ".dbf"))) << t;
}

// Every point where the work can break off: each stage, and half-way
// through the renumbering.
struct failure_point {
  const char* name;
  std::optional<pruning_stage> stage;
  int progress = 0;
  bool changed_nothing = false;
};

TEST_F(pruning, a_failure_anywhere_leaves_the_three_tables_as_they_were) {
  const failure_point points[] = {
      {"backed up", pruning_stage::backed_up, 0, true},
      {"out of container", pruning_stage::out_of_container},
      {"forg rewritten", pruning_stage::forg_rewritten},
      {"renumbering half-way", std::nullopt, 2},
      {"items renumbered", pruning_stage::items_renumbered},
      {"tables refilled", pruning_stage::tables_refilled},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.name);
    pruning_hooks hooks;
    hooks.reached = [&](pruning_stage s) {
      if (p.stage == s) throw store::store_error("disk full");
    };
    hooks.progress = [&](int n) {
      if (n == p.progress) throw store::store_error("disk full");
    };
    const pruning_result r = prune_prescriptions(*f.areas, 2024, hooks);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.tables_as_before);
    EXPECT_EQ(r.changed_nothing, p.changed_nothing);
    EXPECT_NE(r.failure.find("disk full"), std::string::npos) << r.failure;
    EXPECT_TRUE(all_listed());
    EXPECT_TRUE(f.areas->aliases().empty());
    for (const char* t : {"forg", "forgtet", "forgdat"}) EXPECT_EQ(f.raw_rows(t), before[t]) << t;
    // The indexes fit the tables again: a seek by serial finds the rows.
    EXPECT_EQ(f.keys("forgtet").front(), serial(1) + "|" + code_folder_fixture::item_code(1, 1));
    const message m = pruning_failure_message(r, f.folder);
    EXPECT_EQ(m.title, "HIBA");
    EXPECT_EQ(m.icon, mb_icon::stop);
    EXPECT_NE(m.text.find("disk full"), std::string::npos);
  }
  // After all that, a run that goes through still does the job.
  EXPECT_TRUE(prune_prescriptions(*f.areas, 2024).done);
  EXPECT_EQ(f.keys("forg").size(), 3u);
}

TEST_F(pruning, a_table_another_user_has_open_is_left_alone) {
  store::work_areas other(store::posix_vfs(), f.program);
  other.set_current_container(f.db.get());
  other.open({"forgdat"});
  const pruning_result r = prune_prescriptions(*f.areas, 2024);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(r.changed_nothing);
  other.close_all();
  EXPECT_TRUE(all_listed());
  for (const char* t : {"forg", "forgtet", "forgdat"}) EXPECT_EQ(f.raw_rows(t), before[t]) << t;
  EXPECT_NE(pruning_failure_message(r, f.folder).text.find("nem indult el"), std::string::npos);
}

}  // namespace
}  // namespace balnex::masterdata::testing
