/*
 * Drives save_settlement() with scripted doubles and real temporary folders, and checks the
 * messages, the written files and the stored serial for CD, removable and fixed destinations. The
 * fixture creates the two work tables and marks a real run as done, so a successful save raises
 * serial_stores from 0 to 1. Drive states, launcher waits and message answers must be scripted
 * before the save, because the doubles play them back while it runs. The last tests check
 * settlement_run_state alone and then shared between e_lemez() and a save.
 */
#include "settlement/save_button.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/drive_table.h"
#include "routines/scripted_message_box.h"
#include "sample_prescriptions.h"
#include "settlement/fund_files.h"
#include "settlement/header_record.h"
#include "settlement/settlement_destinations.h"
#include "settlement/settlement_line.h"
#include "settlement_doubles.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using platform::drive_kind;

// The name picks both the file and its field definition: "tbfej" creates tbfej.dbf with the tbfej
// fields.
store::table create(const fs::path& dir, const std::string& name) {
  return store::table::create(store::posix_vfs(), dir / (name + ".dbf"),
                              store::table_definition(name).fields);
}

// A run of March 2024 whose work tables hold `lines` copies of a sample line.
struct save_case : ::testing::Test {
  // Declared first because the paths below are built from it. Members are destroyed in reverse
  // order, so the tables go before their folder is removed.
  temp_folder dir;
  fs::path work = dir.path() / "D204749", program = dir.path() / "prog",
           drive = dir.path() / "drive";
  std::optional<store::table> tbfej, tbforg;
  scripted_message_box box;
  platform::drive_table drives;
  file_reading_launcher launcher;
  recording_progress progress;
  recording_cd_feedback cd;
  int serial_stores = 0;
  // The callback stands for storing the serial. Counting its calls shows a missing store as well
  // as a double one.
  settlement_run_state state{[this] { ++serial_stores; }};

  void SetUp() override {
    for (const fs::path& p : {work, program, drive}) fs::create_directories(p);
    tbfej.emplace(create(work, "tbfej"));
    tbforg.emplace(create(work, "tbforg"));
    // Marks the run as finished and not a trial. Without this call handed_over() would return
    // false and no save could store the serial.
    state.run_done(false);
  }
  void fill(std::size_t lines) {
    // build_lines() needs counters and totals to add to; their values are not used here.
    run_counters c;
    vat_totals t;
    // Only the first built line is kept and stored repeatedly, so tests differ in the number of
    // records and not in their content.
    const settlement_line line = build_lines(normal_with_reversal(), march_2024(false), c, t)[0];
    for (std::size_t i = 0; i < lines; ++i) store_line(*tbforg, line);
    // The volume count goes into the header record: 3601 lines at 3600 to a file need 2 volumes,
    // which the diskette test finds as "02".
    make_header_record(*tbfej, {"QZ71", "02.00", "204749", volume_count(lines, true), lines,
                                ymd(2024, 3, 1), ymd(2024, 3, 31), 12, "01"});
  }
  save_request request(char letter, drive_kind kind, std::string tbdb = "1") const {
    return {letter,           kind,  drive,   std::move(tbdb),     ymd(2024, 3, 1),
            ymd(2024, 3, 31), false, program, program / "createcd"};
  }
  save_outcome save(const save_request& r) {
    // The same state and doubles serve each save of a test, so records and the stored serial carry
    // over from one save to the next.
    return save_settlement(r, *tbfej, *tbforg, {box, drives, launcher, progress, cd, state});
  }
  bool program_folder_empty() const { return fs::is_empty(program); }
};

// ---- CD ----

TEST_F(save_case, CdFilesGoToCreatecdAndLeaveTheCurrentFolder) {
  fill(3);
  drives.set('E', {drive_kind::cd, {}, false});  // a blank disc has nothing to read
  // Two waits without an end and then exit code 0 make three waits, hence the three equal texts
  // expected in cd.waits.
  launcher.recorder.script_wait(std::nullopt);
  launcher.recorder.script_wait(std::nullopt);
  launcher.recorder.script_wait(0);
  // The letter is passed in lower case, while the drive is registered as 'E' and the writer must
  // be given -r:E.
  save_request r = request('e', drive_kind::cd);
  // With evan set the header file is expected as Fej03401.txt; the CD tests that leave it false
  // expect Fej.txt.
  r.evan = true;

  EXPECT_EQ(save(r), save_outcome::saved);

  ASSERT_EQ(launcher.recorder.calls().size(), 1u);
  const auto& call = launcher.recorder.calls()[0];
  EXPECT_EQ(call.command.program, program / "createcd");
  EXPECT_EQ(call.command.arguments,
            (std::vector<std::string>{"-r:E", "Fej03401.txt", "Frg03401.txt"}));
  EXPECT_EQ(call.command.working_folder, program);
  EXPECT_EQ(call.style, platform::window_style::minimised);
  EXPECT_FALSE(call.wait);
  // The bytes come from the launcher's copy taken at start, since both files are gone from the
  // program folder once the save returns.
  EXPECT_EQ(launcher.files_at_start["Fej03401.txt"], file_bytes(*tbfej));
  EXPECT_EQ(launcher.files_at_start["Frg03401.txt"], file_bytes(*tbforg));
  EXPECT_TRUE(program_folder_empty());

  EXPECT_EQ(cd.started, 1);
  EXPECT_EQ(cd.waits, std::vector<std::string>(3, "Fej03401.txt + Frg03401.txt írás..."));
  EXPECT_EQ(box.texts(),
            (std::vector<std::string>{"Kérem tegyen be egy üres CD lemezt a meghajtóba!",
                                      "Sikeres TB elszámolás készítés!"}));
  EXPECT_EQ(serial_stores, 1);
  EXPECT_TRUE(progress.shown.empty());  // no copy window on the CD path
}

TEST_F(save_case, CdThatHoldsFilesIsRefusedBeforeAnythingIsWritten) {
  fill(1);
  // This disc is readable and reports its space, with false as the last value where the accepted
  // diskettes have true.
  drives.set('E', {drive_kind::cd, {}, true, platform::drive_space{700, 100, false}});
  EXPECT_EQ(save(request('E', drive_kind::cd)), save_outcome::failed);
  // The first message asks for an empty disc, so the refusal is the second one, at index 1.
  ASSERT_EQ(box.messages().size(), 2u);
  EXPECT_EQ(box.messages()[1].text, "A betett CD nem üres!\n\nA TB lemez készítése sikertelen!");
  EXPECT_EQ(box.messages()[1].title, "Hiba");
  EXPECT_EQ(box.messages()[1].icon, mb_icon::stop);
  EXPECT_TRUE(launcher.recorder.calls().empty());
  EXPECT_EQ(cd.started, 0);
  EXPECT_TRUE(program_folder_empty());
  EXPECT_EQ(serial_stores, 0);
}

// The writer gets 300 seconds in steps of 5: an end in the 60th step is in
// time, no end after it is a time-out.
TEST_F(save_case, CdWriterHas300SecondsInStepsOfFive) {
  fill(1);
  drives.set('E', {drive_kind::cd, {}, false});
  // 59 waits pass without an end and the 60th brings exit code 0: 60 * 5 = 300 seconds, just
  // within the limit.
  for (int i = 0; i < 59; ++i) launcher.recorder.script_wait(std::nullopt);
  launcher.recorder.script_wait(0);
  EXPECT_EQ(save(request('E', drive_kind::cd)), save_outcome::saved);
  EXPECT_EQ(launcher.recorder.wait_for_calls(), 60);
  EXPECT_TRUE(launcher.recorder.stopped().empty());

  // One wait more is scripted than the writer may use. The total then rises from 60 to 120 and not
  // to 121, which shows that it gives up after the 60th.
  for (int i = 0; i < 61; ++i) launcher.recorder.script_wait(std::nullopt);
  // Drops the messages of the first save, so that index 1 below belongs to the second run.
  box.clear_records();
  // write_cd() is called directly, so the name part "034" has to be supplied here; with the volume
  // number 01 it gives Frg03401.txt.
  EXPECT_FALSE(write_cd({'E', program, program / "createcd", false}, "034", *tbfej, *tbforg, box,
                        drives, launcher, cd));
  EXPECT_EQ(launcher.recorder.wait_for_calls(), 120);
  EXPECT_EQ(launcher.recorder.stopped(), std::vector<platform::process_id>{2});  // the second run
  ASSERT_EQ(box.messages().size(), 2u);
  EXPECT_EQ(box.messages()[1].text, "Időtúllépés.");
  EXPECT_EQ(box.messages()[1].title, "CD írás - Fej.txt + Frg03401.txt");
  EXPECT_EQ(box.messages()[1].icon, mb_icon::stop);
  EXPECT_TRUE(program_folder_empty());
}

// A writer that cannot start or reports an error is a failure, not a
// success that stores the serial.
TEST_F(save_case, CdWriterFailureIsReportedAndStoresNoSerial) {
  fill(1);
  drives.set('E', {drive_kind::cd, {}, false});
  platform::launch_result not_started;
  not_started.error = "createcd: No such file or directory";
  // The failed start is used up by the first save. The second save does start its writer and fails
  // through exit code 4, so both ways of failing are covered.
  launcher.recorder.script_run(not_started);
  EXPECT_EQ(save(request('E', drive_kind::cd)), save_outcome::failed);
  EXPECT_EQ(box.messages().back().text,
            "A TB lemez készítése sikertelen!\ncreatecd: No such file or directory");
  EXPECT_EQ(box.messages().back().title, "CD írás - Fej.txt + Frg03401.txt");

  launcher.recorder.script_wait(4);
  EXPECT_EQ(save(request('E', drive_kind::cd)), save_outcome::failed);
  EXPECT_EQ(box.messages().back().text, "A TB lemez készítése sikertelen!\ncreatecd hibakód: 4");
  EXPECT_TRUE(program_folder_empty());
  EXPECT_EQ(serial_stores, 0);
}

// ---- Diskettes and drives ----

TEST_F(save_case, DisketteVolumesAskForEachDiskAndShowEveryCopy) {
  // One line more than the 3600 a volume holds, so a second diskette is needed for a single line.
  fill(3601);
  drives.set('A', {drive_kind::removable, drive, true, platform::drive_space{1440, 1440, true}});
  // After the one scripted false the drive falls back to its own ready value, true, so the retry
  // succeeds.
  drives.script_ready('A', {false});  // the first disk is not in yet: OK retries
  box.add_answer(mb_answer::ok);

  EXPECT_EQ(save(request('A', drive_kind::removable)), save_outcome::saved);

  EXPECT_EQ(box.texts(),
            (std::vector<std::string>{
                "Kérem tegye be az 1. lemezt a meghajtóba!", "A meghajtó nem üzemkész !",
                "Kérem tegye be az 2. lemezt a meghajtóba!", "Sikeres TB elszámolás készítés!"}));
  // A line takes 384 bytes and the file ends with one more: 3600 * 384 + 1 = 1382401 bytes on the
  // first disk, 384 + 1 = 385 on the second.
  EXPECT_EQ(fs::file_size(drive / "Frg03401.txt"), 3600u * 384 + 1);
  EXPECT_EQ(fs::file_size(drive / "Frg03402.txt"), 1u * 384 + 1);
  // The three fields before the volume count take 4 + 5 + 6 = 15 characters ("QZ71", "02.00",
  // "204749"), so it starts at offset 15.
  EXPECT_EQ(read_file(drive / "Fej.txt").substr(15, 2), "02");  // FLOPPYDB
  // The header is copied to both disks, which makes four copies for three file names. Both disks
  // are the same folder here, so the second Fej.txt replaces the first.
  EXPECT_EQ(progress.shown,
            (std::vector<std::string>{"Másolás|" + (drive / "Fej.txt").string(),
                                      "Másolás|" + (drive / "Frg03401.txt").string(),
                                      "Másolás|" + (drive / "Fej.txt").string(),
                                      "Másolás|" + (drive / "Frg03402.txt").string()}));
  EXPECT_EQ(progress.open, 0);
  EXPECT_EQ(serial_stores, 1);
}

TEST_F(save_case, DiskNotEmptyAndGivenUpFailsWithoutSerial) {
  fill(2);
  drives.set('B', {drive_kind::removable, drive, true, platform::drive_space{1440, 10, false}});
  // Cancel on the "not empty" message gives up; OK, as in the test above, would try again.
  box.add_answer(mb_answer::cancel);
  EXPECT_EQ(save(request('B', drive_kind::removable)), save_outcome::failed);
  EXPECT_EQ(box.texts(), (std::vector<std::string>{"Kérem tegye be az 1. lemezt a meghajtóba!",
                                                   "A meghajtóban lévő lemez nem üres!",
                                                   "A TB lemez másolása sikertelen!"}));
  EXPECT_TRUE(fs::is_empty(drive));
  EXPECT_EQ(serial_stores, 0);
}

TEST_F(save_case, FixedDriveWithoutAPeriodLetterKeepsTheWindowOpen) {
  fill(2);
  // The value "3" does not fit a period of a whole month, so no file name can be formed. Nothing
  // is written and the user can correct the entry.
  EXPECT_EQ(save(request('C', drive_kind::fixed, "3")), save_outcome::window_stays);
  EXPECT_EQ(box.texts(), std::vector<std::string>{"Elszámolások száma: 3"});
  EXPECT_TRUE(fs::is_empty(drive));

  EXPECT_EQ(save(request('C', drive_kind::fixed)), save_outcome::saved);
  EXPECT_EQ(fs::file_size(drive / "Frg03401.txt"), 2u * 384 + 1);
  EXPECT_EQ(progress.shown.size(), 2u);
}

// ---- Refused writes ----

// A drive folder, diskette or current folder that refuses the files is
// told to the user with the destination's failure and the reason; the
// window closes, nothing escapes to the error handler, no serial is
// stored and what was there stays.
struct refused_save_case : save_case, ::testing::WithParamInterface<refusal> {};

TEST_P(refused_save_case, DisketteAndFixedDriveReportTheRefusal) {
  fill(2);
  drives.set('A', {drive_kind::removable, drive, true, platform::drive_space{1440, 1440, true}});
  drives.set('D', {drive_kind::fixed, drive, true, platform::drive_space{1440, 1440, true}});
  // Both drives point at the same folder, and refusing_folder sets it up afresh for each letter.
  // The serial count is checked after the loop, so it covers both refusals.
  for (const char letter : {'A', 'D'}) {
    SCOPED_TRACE(letter);
    refusing_folder folder(GetParam(), drive, "Fej.txt");
    const drive_kind kind = letter == 'A' ? drive_kind::removable : drive_kind::fixed;
    // Starts as the opposite of the expected result, so an exception that skips the assignment
    // also fails the check below.
    save_outcome outcome = save_outcome::saved;
    EXPECT_NO_THROW(outcome = folder.run([&] { return save(request(letter, kind)); }));
    EXPECT_EQ(outcome, save_outcome::failed);
    expect_refused(box, "A TB lemez másolása sikertelen!", drive);
    EXPECT_TRUE(folder.unchanged());
    EXPECT_EQ(progress.open, 0);
  }
  EXPECT_EQ(serial_stores, 0);
}

TEST_P(refused_save_case, CdReportsARefusedCurrentFolder) {
  fill(2);
  drives.set('E', {drive_kind::cd, {}, false});
  // The CD files are first written to the program folder, so a refusal there must end the save
  // before the writer is started.
  refusing_folder folder(GetParam(), program, "Fej.txt");
  save_outcome outcome = save_outcome::saved;
  EXPECT_NO_THROW(outcome = folder.run([&] { return save(request('E', drive_kind::cd)); }));
  EXPECT_EQ(outcome, save_outcome::failed);
  expect_refused(box, "A TB lemez készítése sikertelen!", program);
  EXPECT_EQ(box.messages().back().title, "CD írás - Fej.txt + Frg03401.txt");
  EXPECT_TRUE(folder.unchanged());
  EXPECT_TRUE(launcher.recorder.calls().empty());
  EXPECT_EQ(serial_stores, 0);
}

// The generator puts the kind of refusal in the test name. Names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Refusals, refused_save_case,
                         ::testing::Values(refusal::missing_folder, refusal::file_in_its_place,
                                           refusal::disk_full),
                         [](const auto& info) { return refusal_name(info.param); });

// ---- The serial ----

TEST(SettlementRunState, StoresTheSerialOnceAndNeverForATrial) {
  int stores = 0;
  // No run_done() has been called on this state, so there is no serial to store yet.
  settlement_run_state before_run([&] { ++stores; });
  EXPECT_FALSE(before_run.handed_over());

  settlement_run_state trial([&] { ++stores; });
  trial.run_done(true);
  EXPECT_FALSE(trial.handed_over());
  EXPECT_EQ(stores, 0);

  settlement_run_state real([&] { ++stores; });
  real.run_done(false);
  EXPECT_TRUE(real.handed_over());
  // The second hand-over returns false and leaves the count at 1, while serial_stored() stays
  // true.
  EXPECT_FALSE(real.handed_over());
  EXPECT_TRUE(real.serial_stored());
  EXPECT_EQ(stores, 1);
  EXPECT_THROW(real.run_done(true), std::logic_error);
}

TEST(SettlementRunState, AFailingStoreLeavesTheSerialUnstored) {
  int calls = 0;
  settlement_run_state state([&] {
    // Only the first call throws. The state may count the serial as stored only after the callback
    // has returned, or the retry below would skip it.
    if (++calls == 1) throw std::runtime_error("ceg locked");
  });
  state.run_done(false);
  EXPECT_THROW((void)state.handed_over(), std::runtime_error);
  EXPECT_FALSE(state.serial_stored());
  EXPECT_TRUE(state.handed_over());
}

TEST_F(save_case, EReportAndSaveTogetherStoreTheSerialOnce) {
  fill(1);
  run_destinations period{"1", ymd(2024, 3, 1), ymd(2024, 3, 31), work, std::nullopt};
  const fs::path tbutv = dir.path() / "tbutv";
  fs::create_directories(tbutv);
  // The e-report hands the run over first and stores the serial, so the save further down must
  // succeed without storing it again.
  EXPECT_TRUE(e_lemez(
      period, tbutv, *tbfej, *tbforg, box, [&] { state.handed_over(); }, progress));
  // Checked before the save, which adds its own two copies to the same list.
  EXPECT_EQ(progress.shown,
            (std::vector<std::string>{"Másolás|" + (tbutv / "FEJ03401.txt").string(),
                                      "Másolás|" + (tbutv / "FRG03401.txt").string()}));
  EXPECT_EQ(save(request('C', drive_kind::fixed)), save_outcome::saved);
  EXPECT_EQ(serial_stores, 1);
}

}  // namespace
}  // namespace balnex::settlement
