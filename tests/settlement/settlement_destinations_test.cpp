#include "settlement/settlement_destinations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "routines/scripted_message_box.h"
#include "sample_prescriptions.h"
#include "settlement/header_record.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

struct work {
  explicit work(const fs::path& dir) : tbfej(create(dir, "tbfej")), tbforg(create(dir, "tbforg")) {
    make_header_record(
        tbfej, {"QZ71", "02.00", "204749", 1, 0, ymd(2024, 3, 1), ymd(2024, 3, 31), 12, "01"});
  }
  static store::table create(const fs::path& dir, const std::string& name) {
    return store::table::create(store::posix_vfs(), dir / (name + ".dbf"),
                                store::table_definition(name).fields);
  }
  store::table tbfej, tbforg;
};

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

void touch(const fs::path& p) { std::ofstream(p) << "old"; }

run_destinations march(const fs::path& tb_path, std::string tbdb = "1") {
  return {std::move(tbdb), ymd(2024, 3, 1), ymd(2024, 3, 31), tb_path, std::nullopt};
}

TEST(SettlementDestinations, RunFilesIntoTbPathAndTheRootOfC) {
  temp_folder dir;
  const fs::path tb = dir.path() / "tbfelad", c = dir.path() / "c", data = dir.path() / "D204749";
  fs::create_directories(tb);
  fs::create_directories(c);
  fs::create_directories(data);
  touch(c / "FEJ02401.TXT");
  touch(c / "frg02401.txt");
  touch(c / "frg.dbf");
  touch(tb / "FEJ.TXT");  // an older spelling is replaced, not doubled
  work w(data);
  run_destinations where = march(tb);
  where.c_root = c;

  const std::optional<written_files> files = write_run_files(where, w.tbfej, w.tbforg);
  ASSERT_TRUE(files);
  EXPECT_EQ(names_in(tb), (std::set<std::string>{"FEJ.TXT", "Frg03401.txt"}));
  EXPECT_EQ(read_file(tb / "FEJ.TXT"), fixture("fej_empty_run.txt"));
  EXPECT_EQ(read_file(tb / "Frg03401.txt"), fixture("frg_empty_run.txt"));
  EXPECT_EQ(names_in(c), (std::set<std::string>{"Fej03401.txt", "Frg03401.txt", "frg.dbf"}));
  EXPECT_EQ(read_file(c / "Fej03401.txt"), fixture("fej_empty_run.txt"));
  EXPECT_EQ(read_file(c / "Frg03401.txt"), fixture("frg_empty_run.txt"));
}

TEST(SettlementDestinations, NoPeriodLetterWritesNothing) {
  temp_folder dir;
  work w(dir.path());
  const fs::path tb = dir.path() / "tbfelad";
  fs::create_directories(tb);
  EXPECT_FALSE(write_run_files(march(tb, "3"), w.tbfej, w.tbforg));
  EXPECT_TRUE(names_in(tb).empty());

  scripted_message_box box;
  bool stored = false;
  EXPECT_FALSE(e_lemez(march(tb, "3"), tb, w.tbfej, w.tbforg, box, [&] { stored = true; }));
  EXPECT_FALSE(stored);
  EXPECT_TRUE(names_in(tb).empty());
  ASSERT_EQ(box.messages().size(), 1u);
  EXPECT_EQ(box.messages()[0].text, "Elszámolások száma: 3");
}

TEST(SettlementDestinations, EReportFilesStoreTheSerial) {
  temp_folder dir;
  work w(dir.path());
  const fs::path tbutv = dir.path() / "D204749";
  fs::create_directories(tbutv);
  scripted_message_box box;
  int stored = 0;
  EXPECT_TRUE(e_lemez(march(dir.path()), tbutv, w.tbfej, w.tbforg, box, [&] { ++stored; }));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(names_in(tbutv), (std::set<std::string>{"FEJ03401.txt", "FRG03401.txt"}));
  EXPECT_EQ(read_file(tbutv / "FEJ03401.txt"), fixture("fej_empty_run.txt"));
  ASSERT_EQ(box.messages().size(), 1u);
  EXPECT_EQ(box.messages()[0].text, "Sikeres TB. elszámolás készítés!");
  EXPECT_EQ(box.messages()[0].icon, mb_icon::exclamation);
}

TEST(SettlementDestinations, MissingFolderFailsWithoutStoringTheSerial) {
  temp_folder dir;
  work w(dir.path());
  scripted_message_box box;
  bool stored = false;
  EXPECT_FALSE(e_lemez(march(dir.path()), dir.path() / "nincs", w.tbfej, w.tbforg, box,
                       [&] { stored = true; }));
  EXPECT_FALSE(stored);
  ASSERT_EQ(box.messages().size(), 1u);
  EXPECT_EQ(box.messages()[0].text, "Sikertelen TB. elszámolás készítés!");
  EXPECT_FALSE(fs::exists(dir.path() / "nincs"));
}

}  // namespace
}  // namespace balnex::settlement
