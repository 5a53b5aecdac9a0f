/*
 * Runs the import from a medium made by one site into the tables of another. The sender writes its
 * export to a stick folder; run_import copies the files into the receiver's AKFOG, asks if the
 * date was already processed, then appends the rows under new serials and stores bedat. The tests
 * check renumbering, repeated imports, refusals and failures by reading the receiver's tables and
 * the recorded messages. One test runs imports in child processes and kills them, then opens the
 * installation again to see that no part of an import remains.
 */
#include "exchange/import_rules.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "exchange/export_rules.h"
#include "exchange/exchange_medium.h"
#include "exchange_site.h"
#include "platform/drive_table.h"
#include "routines/scripted_message_box.h"
#include "support/temp_folder.h"

namespace balnex::exchange {
namespace {

using testing::exchange_site;
using testing::serial;
using testing::ymd;

const Date day = ymd(2024, 5, 10);

// Keeps the title and each step in memory. A line and its bar position are added together, so the
// two lists match by index.
struct recording_progress final : import_progress {
  std::string title;
  std::vector<std::string> lines;
  std::vector<std::pair<int, int>> bar;
  void begin(std::string_view t) override { title = t; }
  void step(std::string_view text, int done, int total) override {
    lines.emplace_back(text);
    bar.emplace_back(done, total);
  }
  void end() override {}
};

// A sending site whose medium is written to `stick`, and a receiving site.
struct import_fixture : ::testing::Test {
  balnex::testing::temp_folder root;
  std::filesystem::path stick = root.folder("stick");
  // Constructed after root and stick, and open for the whole test unless the test closes it.
  exchange_site receiver{root / "here"};

  // The sender's prescriptions 5, 6 and 9 of `day` (identifiers "5", "6",
  // "9") with an item and two occasions each, and the item and occasion of
  // 7, a prescription of another day inside the range.
  void write_sender_medium() {
    // The sender is local, so its tables are closed when the function returns and the stick is all
    // that the receiver gets.
    exchange_site sender(root / "there");
    for (int s : {5, 6, 9}) sender.add_prescription({s, day, std::to_string(s)});
    // The date keeps 7 out of the exported FORG, but its item and occasions fall within the range
    // 5 to 9 and do go onto the medium. The import must leave those rows out.
    sender.add_prescription({7, ymd(2024, 5, 9), "7"});
    for (int s : {5, 6, 7, 9}) {
      sender.add_item(s, "111111111", 2);
      sender.add_occasion(s, "111111111", 1);
      sender.add_occasion(s, "111111111", 2);
    }
    export_tables t{sender.table("forg"), sender.table("forgtet"), sender.table("forgdat")};
    write_medium(store::posix_vfs(), t, *check_export_date(t, day).range, stick);
  }
  import_result import(scripted_message_box& box, recording_progress& progress,
                       std::vector<std::string>* info = nullptr) {
    // bedat is read afresh on each call, so a second import sees the date that the first one
    // stored. Without an info list the count lines are dropped.
    return run_import(receiver.areas(), {stick, receiver.akfog(), receiver.company_date("bedat")},
                      box, progress, [info](const std::string& line) {
                        if (info) info->push_back(line);
                      });
  }
};

TEST_F(import_fixture, IncomingFiveSixNineAfterALocal120Become121To123AndKeepTheirSerials) {
  // A local serial far above the incoming ones makes the renumbering visible: new serials continue
  // from 120, whatever numbers the sender used.
  receiver.add_prescription({120, ymd(2024, 4, 1), "120"});
  write_sender_medium();
  scripted_message_box box;
  recording_progress progress;
  std::vector<std::string> info;
  const import_result r = import(box, progress, &info);

  ASSERT_EQ(r.outcome, import_outcome::done);
  EXPECT_EQ(r.import_date, day);
  EXPECT_EQ(receiver.prescriptions(),
            (std::vector<std::string>{serial(120) + "|      |120", serial(121) + "|     5|5",
                                      serial(122) + "|     6|6", serial(123) + "|     9|9"}));
  // The item and occasions of 7 (not on the medium as a prescription) stay out.
  EXPECT_EQ(receiver.serials("forgtet"),
            (std::vector<std::string>{serial(121), serial(122), serial(123)}));
  // Each prescription brought two occasions, and both must follow it to its new serial.
  EXPECT_EQ(receiver.serials("forgdat"),
            (std::vector<std::string>{serial(121), serial(121), serial(122), serial(122),
                                      serial(123), serial(123)}));
  EXPECT_EQ(progress.title, "Bejövő vények feldolgozása");
  EXPECT_EQ(progress.lines.back(), "Tételszám :      3 -      3 -      3");
  // The bar moves once per prescription on the medium, so 7 does not count and the total is 3.
  EXPECT_EQ(progress.bar, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(info.back(), "Vény db:     3  ebből már létező:     0");
  EXPECT_EQ(box.texts(), std::vector<std::string>{"Sikeres feldolgozás !"});
  EXPECT_EQ(box.messages()[0].icon, mb_icon::exclamation);
  EXPECT_EQ(receiver.company_date("bedat"), day);
  // The copies are gone from AKFOG.
  EXPECT_TRUE(std::filesystem::is_empty(receiver.akfog()));
}

TEST_F(import_fixture, ImportingTwiceAsksAndNoChangesNothingWhileYesAppendsAgainAllExisting) {
  write_sender_medium();
  scripted_message_box first;
  recording_progress progress;
  // bedat is still empty here, so the first import runs without a question and needs no scripted
  // answer.
  ASSERT_EQ(import(first, progress).outcome, import_outcome::done);

  // The medium's date now equals the stored bedat, which brings up the question. The second
  // button, No, is the default, and declining must leave the three rows as they are.
  scripted_message_box no{mb_answer::no};
  EXPECT_EQ(import(no, progress).outcome, import_outcome::declined);
  ASSERT_EQ(no.messages().size(), 1u);
  const message& q = no.messages()[0];
  EXPECT_EQ(q.text, "A beolvasott elszámolási dátummal már történt feldolgozás!\nFolytatja ?");
  EXPECT_EQ(q.title, "2024.05.10");
  EXPECT_EQ(q.icon, mb_icon::question);
  EXPECT_EQ(q.buttons, mb_buttons::yes_no);
  EXPECT_EQ(q.default_button, 2);
  EXPECT_EQ(receiver.prescriptions().size(), 3u);

  // Yes appends everything again. The count and the number already existing are both 3, yet the
  // rows are not skipped: they become 4, 5 and 6, giving six in all.
  scripted_message_box yes{mb_answer::yes};
  std::vector<std::string> info;
  const import_result r = import(yes, progress, &info);
  ASSERT_EQ(r.outcome, import_outcome::done);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.existing, 3);
  EXPECT_EQ(info.back(), "Vény db:     3  ebből már létező:     3");
  const auto rows = receiver.prescriptions();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[3], serial(4) + "|     5|5");
  EXPECT_EQ(rows[5], serial(6) + "|     9|9");
}

TEST_F(import_fixture, AFailureDuringTheAppendLeavesTheLocalTablesAsTheyWere) {
  receiver.add_prescription({120, ymd(2024, 4, 1), "120"});
  write_sender_medium();
  scripted_message_box box;
  recording_progress progress;
  int calls = 0;
  // The empty Date stands for "nothing processed yet", so no question comes up. The info callback
  // is used as the place to fail: its second call throws, and the exception must pass through
  // run_import to the test.
  EXPECT_THROW(run_import(receiver.areas(), {stick, receiver.akfog(), Date{}}, box, progress,
                          [&calls](const std::string&) {
                            if (++calls == 2) throw store::store_error("the disk is full");
                          }),
               store::store_error);
  // Everything is back to the state before the import: one local prescription, no items or
  // occasions, and no bedat.
  EXPECT_EQ(receiver.prescriptions(), std::vector<std::string>{serial(120) + "|      |120"});
  EXPECT_TRUE(receiver.serials("forgtet").empty());
  EXPECT_TRUE(receiver.serials("forgdat").empty());
  EXPECT_TRUE(receiver.company_date("bedat").empty());
}

// Runs an import of the medium in a child process and returns its wait
// status; killed (SIGKILL) after `kill_after` when given.
int import_in_child(const std::filesystem::path& program, const std::filesystem::path& stick,
                    std::optional<std::chrono::microseconds> kill_after) {
  // fork returns 0 in the child and the child's process id in the parent, so the branch below runs
  // in the new process alone.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The child never returns into the test: its end is the kill or _exit.
    try {
      // The installation already exists, so it is attached and not created. Its tables are opened
      // exclusively, so the calling test must have closed its own beforehand.
      exchange_site site(program, exchange_site::attach_only);
      // After the first import the stored date equals the medium's, and each later run is asked
      // whether to go on; yes lets it append again.
      scripted_message_box box{mb_answer::yes};
      run_import(site.areas(), {stick, site.akfog(), site.company_date("bedat")}, box,
                 silent_import_progress());
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  if (kill_after) {
    // If the child has ended before the wait is over, the signal has no effect: the process has
    // not been waited for yet, so its id cannot have been reused, and the status below still shows
    // a normal exit.
    std::this_thread::sleep_for(*kill_after);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The raw wait status is returned. It is 0 for a normal exit with code 0; other values need the
  // W... macros.
  return status;
}

TEST_F(import_fixture, KilledAtRandomMomentsTheTablesHoldWholeImportsOnly) {
  // One import adds 40 prescriptions, 40 items and 80 occasions. The checks after each kill rest
  // on these proportions.
  constexpr int incoming = 40;
  {
    exchange_site sender(root / "there");
    for (int s = 1; s <= incoming; ++s) {
      sender.add_prescription({s, day, std::to_string(s)});
      sender.add_item(s, "111111111", 2);
      sender.add_occasion(s, "111111111", 1);
      sender.add_occasion(s, "111111111", 2);
    }
    export_tables t{sender.table("forg"), sender.table("forgtet"), sender.table("forgdat")};
    write_medium(store::posix_vfs(), t, *check_export_date(t, day).range, stick);
  }
  // This one local row has no items or occasions, which is why the counts below use n - 1. The
  // tables are then closed so that the child can open them exclusively.
  receiver.add_prescription({120, ymd(2024, 4, 1), "120"});
  receiver.close();
  // One whole import tells how long the kills may wait.
  const auto started = std::chrono::steady_clock::now();
  // The timed run has to succeed. It also leaves bedat set to the day, so that value must hold in
  // later rounds even if their import was cut off.
  ASSERT_EQ(import_in_child(receiver.program_folder(), stick, std::nullopt), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  // The seed differs from run to run, so the kills fall at other moments each time; the failure
  // messages give the round and the wait.
  std::mt19937 random(std::random_device{}());
  const int rounds = std::getenv("BALNEX_FULL_TESTS") ? 40 : 8;
  for (int round = 0; round < rounds; ++round) {
    // The remainder lies between 0 and the duration of a whole import, both included, so a kill
    // can come at the start, in the middle or about when the work ends.
    const auto wait = std::chrono::microseconds(random() % (whole.count() + 1));
    const int status = import_in_child(receiver.program_folder(), stick, wait);
    // Being killed and finishing with code 0 are both acceptable. Exit code 2 means the import
    // threw an exception, and that fails the test.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "round " << round << " status " << status;
    // A new session opens the container and recovers its journal.
    exchange_site after(root / "here", exchange_site::attach_only);
    const std::size_t n = after.prescriptions().size();
    // With two whole imports n is 81, and 80 % 40 is 0. If 17 rows of a third had stayed, n would
    // be 98 and the remainder 17. The site opened in this round is closed at the end of the loop
    // body, before the next child starts.
    ASSERT_EQ((n - 1) % incoming, 0u) << "round " << round << " after " << wait.count() << " us";
    EXPECT_EQ(after.serials("forgtet").size(), n - 1);
    EXPECT_EQ(after.serials("forgdat").size(), 2 * (n - 1));
    EXPECT_EQ(after.company_date("bedat"), day);
  }
}

TEST_F(import_fixture, AnEmptyLocalTableNumbersFromOne) {
  write_sender_medium();
  scripted_message_box box;
  recording_progress progress;
  ASSERT_EQ(import(box, progress).outcome, import_outcome::done);
  // With no local serial to continue from, numbering begins at 1 and the sender's 5, 6 and 9 close
  // up to 1, 2 and 3.
  EXPECT_EQ(receiver.prescriptions(),
            (std::vector<std::string>{serial(1) + "|     5|5", serial(2) + "|     6|6",
                                      serial(3) + "|     9|9"}));
}

TEST_F(import_fixture, MissingFilesOfTheMediumAreToldByName) {
  platform::drive_table drives;
  drives.set('E', {platform::drive_kind::removable, stick});
  scripted_message_box box;
  // Two blanks mean that no drive is chosen, and this passes without a message. A complete medium
  // is silent as well, which is why five checks on this box give three messages.
  EXPECT_EQ(check_import_drive(drives, box, "  "), drive_state::blank);
  EXPECT_EQ(check_import_drive(drives, box, "E:"), drive_state::missing);
  write_sender_medium();
  EXPECT_EQ(check_import_drive(drives, box, "E:"), drive_state::ready);
  std::filesystem::remove(stick / "FORGTET.CDX");
  EXPECT_EQ(check_import_drive(drives, box, "E:"), drive_state::missing);
  // FORGTET.CDX is still absent, but the message names FORG.DBF alone: the check stops at the
  // first file it misses.
  std::filesystem::remove(stick / "FORG.DBF");
  EXPECT_EQ(check_import_drive(drives, box, "E:"), drive_state::missing);
  EXPECT_EQ(box.texts(), (std::vector<std::string>{
                             "Hiányzik a E:FORG.DBF állomány, feldolgozás nem végezhető!",
                             "Hiányzik a E:FORGTET.CDX állomány, feldolgozás nem végezhető!",
                             "Hiányzik a E:FORG.DBF állomány, feldolgozás nem végezhető!"}));
  EXPECT_EQ(box.messages()[0].icon, mb_icon::stop);
  EXPECT_EQ(box.messages()[0].title, "Hiba");

  // The drive is set up as not ready. The user is asked for the diskette, told that the drive is
  // not ready, and the scripted cancel then ends the check with gave_up.
  drives.set('A', {platform::drive_kind::removable, stick, false});
  scripted_message_box floppy{mb_answer::cancel};
  EXPECT_EQ(check_import_drive(drives, floppy, "A:"), drive_state::gave_up);
  EXPECT_EQ(floppy.texts(), (std::vector<std::string>{
                                "Tegye be a floppy lemezt a meghajtóba. Üssön ENTERT, ha kész !",
                                "A meghajtó nem üzemkész !"}));
  EXPECT_EQ(floppy.messages()[0].title, "Adatbehozatal");
}

TEST_F(import_fixture, ACopyThatFailsOrAnEmptyIncomingTableClosesWithItsMessage) {
  write_sender_medium();
  // AKFOG is missing: no copy can be made.
  std::filesystem::remove_all(receiver.akfog());
  scripted_message_box box;
  recording_progress progress;
  EXPECT_EQ(import(box, progress).outcome, import_outcome::failed);
  ASSERT_EQ(box.texts().size(), 1u);
  // The message starts with the full path of the target and a line break; the text after that
  // depends on the system, so just the prefix is compared.
  EXPECT_EQ(box.texts()[0].rfind("Állomány másolási hiba - " +
                                     (receiver.akfog() / "FORG.DBF").string() + "\n",
                                 0),
            0u);
  EXPECT_EQ(box.messages()[0].icon, mb_icon::stop);

  // An earlier copy stays in AKFOG but this copy fails: it is not taken.
  std::filesystem::create_directories(receiver.akfog());
  std::filesystem::copy_file(stick / "FORG.CDX", receiver.akfog() / "FORG.CDX");
  // A directory blocks the temporary name used for copying FORG.CDX, while a finished FORG.CDX
  // from before lies next to it. The import must report the failed copy and not carry on with the
  // older file.
  std::filesystem::create_directories(receiver.akfog() / "FORG.CDX.tmp");
  scripted_message_box stale;
  EXPECT_EQ(import(stale, progress).outcome, import_outcome::failed);
  ASSERT_EQ(stale.texts().size(), 1u);
  EXPECT_EQ(stale.texts()[0].rfind("Állomány másolási hiba - " +
                                       (receiver.akfog() / "FORG.CDX").string() + "\n",
                                   0),
            0u);
  std::filesystem::remove_all(receiver.akfog() / "FORG.CDX.tmp");

  {
    // Opened with its tags so that the index is emptied along with the table. The block closes it
    // before the import copies the files, so this time the copying works and the missing items are
    // what stops it.
    store::tagged_table items(store::posix_vfs(), stick / "FORGTET.DBF", medium_tags("forgtet"));
    items.zap();
  }
  scripted_message_box empty;
  EXPECT_EQ(import(empty, progress).outcome, import_outcome::failed);
  EXPECT_EQ(empty.texts(), std::vector<std::string>{"Nincs feldolgozható tétel a " +
                                                    (receiver.akfog() / "FORGTET").string() +
                                                    ".DBF állományban !"});
  // None of the three failed imports may have added a prescription.
  EXPECT_TRUE(receiver.prescriptions().empty());
}

TEST_F(import_fixture, RcpsorIsAddedWhereMissing) {
  receiver.close();
  {
    store::work_areas areas(store::posix_vfs(), root / "x");
    const std::filesystem::path p = root / "old.dbf";
    // The table gets a serial field and nothing else, so rcpsor has to be added by the call under
    // test.
    store::tagged_table::create(store::posix_vfs(), p,
                                std::vector<store::field_def>{{"sorszam", store::field_type::character, 6, 0}},
                                {});
    store::work_area& a = areas.open({p.string(), "old", "", store::share_mode::exclusive});
    // The result tells whether the field was added. The second call finds it there and changes
    // nothing, so calling it again is harmless.
    EXPECT_TRUE(add_rcpsor(a));
    EXPECT_FALSE(add_rcpsor(a));
    // The new field comes last and is six wide like sorszam, since it takes over a serial from the
    // sender.
    EXPECT_EQ(a.table().fields().back().def.width, 6);
  }
}

}  // namespace
}  // namespace balnex::exchange
