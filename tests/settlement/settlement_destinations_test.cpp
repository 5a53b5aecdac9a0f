/*
 * Checks where write_run_files() and e_lemez() put the settlement files, under which names, and
 * what the user is told when they cannot. The work tables describe a run without lines, so the
 * output can be compared with the two empty-run fixtures. Successful runs are followed by tests in
 * which a folder refuses the files, where the last message, the untouched folder and the serial
 * callback are checked.
 */
#include "settlement/settlement_destinations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "routines/scripted_message_box.h"
#include "sample_prescriptions.h"
#include "settlement/header_record.h"
#include "settlement_doubles.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The header record says 1 volume and 0 lines, matching the tbforg table, which stays empty.
struct work {
  explicit work(const fs::path& dir) : tbfej(create(dir, "tbfej")), tbforg(create(dir, "tbforg")) {
    make_header_record(
        tbfej, {"QZ71", "02.00", "204749", 1, 0, ymd(2024, 3, 1), ymd(2024, 3, 31), 12, "01"});
  }
  // Static because the constructor's initialisers call it before the object is complete.
  static store::table create(const fs::path& dir, const std::string& name) {
    return store::table::create(store::posix_vfs(), dir / (name + ".dbf"),
                                store::table_definition(name).fields);
  }
  store::table tbfej, tbforg;
};

// A set makes the comparison independent of the order in which the directory is read. Names keep
// their case, so FEJ.TXT and Fej.txt count as different.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The temporary stream is destroyed at the end of the statement, so the file is written and closed
// before the next step.
void touch(const fs::path& p) { std::ofstream(p) << "old"; }

// c_root stays empty, so nothing is copied to C unless a test sets it.
run_destinations march(const fs::path& tb_path, std::string tbdb = "1") {
  return {std::move(tbdb), ymd(2024, 3, 1), ymd(2024, 3, 31), tb_path, std::nullopt};
}

TEST(SettlementDestinations, RunFilesIntoTbPathAndTheRootOfC) {
  temp_folder dir;
  const fs::path tb = dir.path() / "tbfelad", c = dir.path() / "c", data = dir.path() / "D204749";
  fs::create_directories(tb);
  fs::create_directories(c);
  fs::create_directories(data);
  // The two old text files must go although their names differ in case, while frg.dbf must stay.
  touch(c / "FEJ02401.TXT");
  touch(c / "frg02401.txt");
  touch(c / "frg.dbf");
  touch(tb / "FEJ.TXT");  // an older spelling is replaced, not doubled
  work w(data);
  run_destinations where = march(tb);
  where.c_root = c;
  scripted_message_box box;

  const std::optional<written_files> files = write_run_files(where, w.tbfej, w.tbforg, box);
  EXPECT_TRUE(box.messages().empty());
  ASSERT_TRUE(files);
  // The new header takes over the spelling already there. On a file system that tells case apart,
  // a plain write to Fej.txt would leave two header files.
  EXPECT_EQ(names_in(tb), (std::set<std::string>{"FEJ.TXT", "Frg03401.txt"}));
  EXPECT_EQ(read_file(tb / "FEJ.TXT"), fixture("fej_empty_run.txt"));
  EXPECT_EQ(read_file(tb / "Frg03401.txt"), fixture("frg_empty_run.txt"));
  // In the root of C the header carries the period and volume as well, Fej03401.txt, where tb_path
  // has plain FEJ.TXT.
  EXPECT_EQ(names_in(c), (std::set<std::string>{"Fej03401.txt", "Frg03401.txt", "frg.dbf"}));
  EXPECT_EQ(read_file(c / "Fej03401.txt"), fixture("fej_empty_run.txt"));
  EXPECT_EQ(read_file(c / "Frg03401.txt"), fixture("frg_empty_run.txt"));
}

TEST(SettlementDestinations, NoPeriodLetterWritesNothing) {
  temp_folder dir;
  work w(dir.path());
  const fs::path tb = dir.path() / "tbfelad";
  fs::create_directories(tb);
  scripted_message_box box;
  // Without a period letter write_run_files() returns nothing and stays silent; e_lemez() below
  // shows the entered value in a message.
  EXPECT_FALSE(write_run_files(march(tb, "3"), w.tbfej, w.tbforg, box));
  EXPECT_TRUE(names_in(tb).empty());
  EXPECT_TRUE(box.messages().empty());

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
  // A folder of its own keeps the work tables, which lie in dir, out of the listing below.
  const fs::path tbutv = dir.path() / "D204749";
  fs::create_directories(tbutv);
  scripted_message_box box;
  int stored = 0;
  EXPECT_TRUE(e_lemez(march(dir.path()), tbutv, w.tbfej, w.tbforg, box, [&] { ++stored; }));
  EXPECT_EQ(stored, 1);
  // The e-report files have upper-case stems, unlike Frg03401.txt in tb_path.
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
  expect_refused(box, "Sikertelen TB. elszámolás készítés!", dir.path() / "nincs");
  // A missing destination is reported and must not be created on the way.
  EXPECT_FALSE(fs::exists(dir.path() / "nincs"));
}

// A full disk is left out here: the tb_path files would not fit either.
TEST(SettlementDestinations, RefusedCopiesToCAreReportedAfterTheTbPathFiles) {
  for (const refusal how : {refusal::missing_folder, refusal::file_in_its_place}) {
    SCOPED_TRACE(refusal_name(how));
    temp_folder dir;
    work w(dir.path());
    scripted_message_box box;
    const fs::path tb = dir.path() / "tbfelad";
    fs::create_directories(tb);
    refusing_folder c(how, dir.path() / "c", "Fej03401.txt");
    run_destinations where = march(tb);
    where.c_root = c.folder();
    std::optional<written_files> files;
    EXPECT_NO_THROW(files = c.run([&] { return write_run_files(where, w.tbfej, w.tbforg, box); }));
    // The tb_path files are already complete when the copies are refused, so the result is still
    // set and the refusal shows only as a message.
    ASSERT_TRUE(files);
    EXPECT_EQ(read_file(files->data), fixture("frg_empty_run.txt"));
    expect_refused(box, "Sikertelen TB. elszámolás készítés!", c.folder());
    EXPECT_TRUE(c.unchanged());
  }
}

// A folder or disk that refuses the files is told to the user with the
// destination's failure and the reason; nothing escapes to the error
// handler, no serial is stored, and what was there stays.
class RefusedDestination : public ::testing::TestWithParam<refusal> {
 protected:
  // Must stay before w: the tables are created in this folder and have to be destroyed before it
  // is removed.
  temp_folder dir;
  work w{dir.path()};
  scripted_message_box box;
};

TEST_P(RefusedDestination, TbPathFilesAreReported) {
  // "Fej.txt" is the name written first in tb_path, so on a full disk the old file stands exactly
  // where the new header would go.
  refusing_folder tb(GetParam(), dir.path() / "tbfelad", "Fej.txt");
  std::optional<written_files> files;
  EXPECT_NO_THROW(
      files = tb.run([&] { return write_run_files(march(tb.folder()), w.tbfej, w.tbforg, box); }));
  EXPECT_FALSE(files);
  expect_refused(box, "Sikertelen TB. elszámolás készítés!", tb.folder());
  EXPECT_TRUE(tb.unchanged());
}

TEST_P(RefusedDestination, EReportFilesAreReportedWithoutTheSerial) {
  refusing_folder tbutv(GetParam(), dir.path() / "D204749", "FEJ03401.txt");
  bool stored = false;
  // Starts as true, so an exception that skips the assignment fails the check for false as well.
  bool written = true;
  // The work tables were created with the fixture, before run() sets the size limit, so the limit
  // meets the destination's writes and not the set-up.
  EXPECT_NO_THROW(written = tbutv.run([&] {
    return e_lemez(march(dir.path()), tbutv.folder(), w.tbfej, w.tbforg, box,
                   [&] { stored = true; });
  }));
  EXPECT_FALSE(written);
  EXPECT_FALSE(stored);
  expect_refused(box, "Sikertelen TB. elszámolás készítés!", tbutv.folder());
  EXPECT_TRUE(tbutv.unchanged());
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedDestination,
                         ::testing::Values(refusal::missing_folder, refusal::file_in_its_place,
                                           refusal::disk_full),
                         [](const auto& info) { return refusal_name(info.param); });

}  // namespace
}  // namespace balnex::settlement
