// The backup: every company copied with its result line, only whole
// tables copied, and nothing left that looks like a backup when it fails.
#include "maintenance/backup/backup_run.h"

#include <gtest/gtest.h>

#include "maintenance/backup/backup_folders.h"
#include "maintenance/backup/backup_messages.h"
#include "maintenance_fixture.h"
#include "routines/scripted_message_box.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"
#include "support/file_size_limit.h"
#include "template_fixture.h"

namespace balnex::maintenance::testing {
namespace {

// Runs run_backup on installations built in temporary folders, then checks the outcome, the
// message boxes and the files on disk. Most tests go through backup_rig, which supplies the
// installation, the target place, a fixed clock and a scripted message box, while the test opens
// the session itself. Because the session comes from outside, a test can damage files before it is
// opened or let a second session hold a table. The fixed moment makes the name of the backup
// folder predictable.
const platform::clock_reading moment{ymd(2024, 10, 25), {10, 30, 5}};
// The date and time of the moment above, written as digits: 2024-10-25 and 10:30:05 give
// 20241025_103005.
constexpr const char* folder_name = "GYF_MENT_20241025_103005";

// The order of the members matters: location is built from the temporary folder of inst, so inst
// has to be declared before it.
struct backup_rig {
  // The body runs after the members are initialised, so location already has its path. The folder
  // must exist because listing a missing one throws.
  backup_rig() { fs::create_directory(location); }
  backup_result run(session& s) { return run_backup({s.areas(), clock, mb}, location); }
  installation inst;
  fs::path location = inst.tmp().path() / "pendrive";
  platform::fixed_clock clock{moment.date, moment.time};
  scripted_message_box mb;
};

std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // A directory iterator gives entries in no fixed order, so they are sorted before being compared
  // with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(backup, two_companies_are_copied_whole_each_with_a_success_line) {
  backup_rig r;
  // The installation starts with company 123456, and this adds a second one that is not the
  // current company of the session.
  r.inst.add_company("654321", "Termál Zrt.");
  session s(r.inst.code_folder());
  const backup_result got = r.run(s);
  ASSERT_EQ(got.outcome, backup_outcome::done);
  EXPECT_EQ(got.folder, r.location / folder_name);
  EXPECT_EQ(got.report, "123456=SIKERES\n654321=SIKERES\n");
  // Asserted rather than expected, since the next lines index the first message.
  ASSERT_EQ(r.mb.messages().size(), 1u);
  EXPECT_EQ(r.mb.messages()[0].text, got.report);
  EXPECT_EQ(r.mb.messages()[0].title, "Mentés eredménye:");
  EXPECT_EQ(r.mb.messages()[0].icon, mb_icon::information);
  // Only the backup folder in the place chosen, nothing half-made beside it.
  EXPECT_EQ(entries_of(r.location), std::vector<std::string>{folder_name});
  EXPECT_EQ(entries_of(got.folder),
            (std::vector<std::string>{"D123456", "D654321", "balnex.dbf", "cegek.dbf"}));
  // Every table, index and container file byte for byte; the journal and
  // the data folder are not copied.
  for (const char* code : {"D123456", "D654321"}) {
    // Whole maps are compared, so a file missing from the copy, an extra file and a changed byte
    // all fail the test.
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : folder_contents(r.inst.program() / code))
      if (is_company_file(name)) expected[name] = bytes;
    EXPECT_EQ(folder_contents(got.folder / code), expected) << code;
  }
  // Modification times kept: the copied indexes fit their tables.
  for (const char* t : {"forg", "forgtet", "forgdat", "cikkek"}) {
    store::table_options read_only;
    // Opened read-only, so that the check itself does not alter the copy.
    read_only.mode = store::open_mode::read_only;
    store::tagged_table copy(store::posix_vfs(), got.folder / "D654321" / (std::string(t) + ".dbf"),
                             store::table_definition(t).tags, read_only);
    // A value here would mean that the index was found not to fit its table and was built again on
    // opening.
    EXPECT_FALSE(copy.index_was_rebuilt().has_value()) << t;
  }
  // The session goes on with its container.
  EXPECT_TRUE(s.areas().current_container()->is_open());
  EXPECT_EQ(s.serials("forg").empty(), false);
}

TEST(backup, a_fresh_installation_from_the_template_is_complete) {
  balnex::testing::temp_folder tmp;
  // This test does without backup_rig, whose installation comes with company 123456, and works on
  // a copy of the template, so the shared one stays unchanged.
  copy_tree(shared_template(), tmp / "balnex");
  session s(tmp / "balnex" / "D000000");
  platform::fixed_clock clock{moment.date, moment.time};
  scripted_message_box mb;
  fs::create_directory(tmp / "usb");
  const backup_result got = run_backup({s.areas(), clock, mb}, tmp / "usb");
  ASSERT_EQ(got.outcome, backup_outcome::done);
  EXPECT_EQ(got.report, "000000=SIKERES\n");
}

TEST(backup, a_company_without_a_listed_file_is_listed_as_not_saved) {
  for (const char* missing :
       {"tbfej.dbf", "tbforg.dbf", "tbhiba.dbf", "xtbforg.cdx", "forgdat.cdx"}) {
    SCOPED_TRACE(missing);
    // A new rig for each name, so that exactly one file is missing in each round.
    backup_rig r;
    const fs::path second = r.inst.add_company("654321", "Termál Zrt.");
    fs::remove(second / missing);
    session s(r.inst.code_folder());
    const backup_result got = r.run(s);
    // One incomplete company does not fail the run: the outcome is still done, and only its own
    // line says NEM.
    ASSERT_EQ(got.outcome, backup_outcome::done);
    EXPECT_EQ(got.report, "123456=SIKERES\n654321=NEM\n");
  }
}

TEST(backup, a_table_another_desk_has_open_stops_it_before_anything_is_made) {
  backup_rig r;
  r.inst.add_company("654321", "Termál Zrt.");
  session mine(r.inst.code_folder());
  session other(r.inst.code_folder("654321"));
  // The table is opened under the alias busy, yet the message is expected to name the file by its
  // company folder, D654321/forgdat.dbf.
  other.areas().open({"forgdat", "busy"});
  const backup_result got = r.run(mine);
  EXPECT_EQ(got.outcome, backup_outcome::in_use);
  EXPECT_EQ(r.mb.texts(),
            std::vector<std::string>{backup_in_use_message("D654321/forgdat.dbf").text});
  EXPECT_TRUE(entries_of(r.location).empty());
  // Once the other desk has closed it, the backup goes through.
  other.areas().close("busy");
  // Clears the refusal from the record before the second attempt.
  r.mb.clear_records();
  EXPECT_EQ(r.run(mine).outcome, backup_outcome::done);
}

TEST(backup, stops_without_a_place_without_a_folder_and_without_companies) {
  {
    // Each case has its own block and rig, so its message list holds nothing from the case before.
    backup_rig r;
    session s(r.inst.code_folder());
    EXPECT_EQ(run_backup({s.areas(), r.clock, r.mb}, "").outcome, backup_outcome::no_location);
    EXPECT_EQ(r.mb.texts(), std::vector<std::string>{"Válasszon !"});
  }
  {
    backup_rig r;
    session s(r.inst.code_folder());
    // The path is not a directory, so the backup folder cannot be made under it.
    const fs::path not_a_folder = r.inst.tmp().file("afile");
    EXPECT_EQ(run_backup({s.areas(), r.clock, r.mb}, not_a_folder).outcome,
              backup_outcome::folder_not_made);
    EXPECT_EQ(r.mb.texts(), std::vector<std::string>{"Mentés könyvtár létrehozása sikertelen!"});
  }
  {
    // Only the data folder starts with D.
    backup_rig r;
    // With its only company folder renamed to start with X, the installation has no company left
    // to save. The session is opened after the rename, on the new path.
    fs::rename(r.inst.code_folder(), r.inst.program() / "X123456");
    session s(r.inst.program() / "X123456");
    EXPECT_EQ(r.run(s).outcome, backup_outcome::nothing_to_save);
    EXPECT_EQ(r.mb.texts(), std::vector<std::string>{"Nincs menthető adat!"});
    EXPECT_EQ(r.mb.messages()[0].title, "HIBA");
    EXPECT_EQ(r.mb.messages()[0].icon, mb_icon::stop);
    EXPECT_TRUE(entries_of(r.location).empty());
  }
}

TEST(backup, a_drive_that_fills_up_is_told_and_leaves_no_backup_folder) {
  backup_rig r;
  session s(r.inst.code_folder());
  backup_result got;
  {
    // The limit on file size makes the copying fail partway. The inner block lifts it before the
    // results are checked.
    const balnex::testing::file_size_limit full(2048);
    got = r.run(s);
  }
  EXPECT_EQ(got.outcome, backup_outcome::failed);
  ASSERT_EQ(r.mb.messages().size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the general failure message; the reason is looked for separately.
  EXPECT_EQ(r.mb.messages()[0].text.rfind(backup_failed_message("").text, 0), 0u)
      << r.mb.messages()[0].text;
  EXPECT_NE(r.mb.messages()[0].text.find("Nincs elég hely a lemezen."), std::string::npos)
      << r.mb.messages()[0].text;
  // The unfinished copy must be gone as well, not just the folder under its final name.
  EXPECT_TRUE(entries_of(r.location).empty());
}

}  // namespace
}  // namespace balnex::maintenance::testing
