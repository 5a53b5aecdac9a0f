/*
 * Checks the drive routines against a drive_table filled by hand and a scripted_message_box that
 * answers from a list, so no real drive or window is needed. DISKREADY and DISKFREE ask the user
 * again until the drive suits them or the user cancels. DISKSIZE and DRIVESPACE answer with a
 * number, and PERIFERIA fills rows with letters and captions. WordNyit only puts up a notice and
 * fails.
 */
#include "platform/drive_routines.h"

#include <gtest/gtest.h>

#include "platform/drive_table.h"
#include "platform/word_merge.h"
#include "routines/scripted_message_box.h"

namespace balnex::platform {
namespace {

using drive = drive_table::drive;

// The first number is the size and the second the free space, in the order DISKSIZE and DRIVESPACE
// report them below.
drive_space used_disk() { return {1'474'560, 1'000'000, false}; }
drive_space empty_disk() { return {1'474'560, 1'474'560, true}; }

TEST(DiskReady, AsksUntilTheDriveIsReadyAndOkIsPressed) {
  drive_table drives;
  drives.set('A', {drive_kind::removable, "/floppy", false, empty_disk()});
  // The drive answers no, no, yes. Each no brings one question and each OK one more try, which
  // makes two messages and three readiness calls.
  drives.script_ready('A', {false, false, true});
  scripted_message_box box{mb_answer::ok, mb_answer::ok};

  EXPECT_TRUE(DISKREADY(drives, box, 'a'));
  ASSERT_EQ(box.messages().size(), 2u);
  const message& m = box.messages()[0];
  EXPECT_EQ(m.text, "A meghajtó nem üzemkész !");
  EXPECT_EQ(m.title, "");
  EXPECT_EQ(m.icon, mb_icon::stop);
  EXPECT_EQ(m.buttons, mb_buttons::ok_cancel);
  EXPECT_EQ(drives.ready_calls('A'), 3);
}

TEST(DiskReady, CancelGivesFalseAndAReadyDriveAsksNothing) {
  drive_table drives;
  drives.set('A', {drive_kind::removable, "/floppy", false, std::nullopt});
  scripted_message_box cancel{mb_answer::cancel};
  EXPECT_FALSE(DISKREADY(drives, cancel, 'A'));
  EXPECT_EQ(cancel.messages().size(), 1u);

  drives.set('E', {drive_kind::removable, "/stick", true, empty_disk()});
  // No answers are scripted, because a ready drive must not lead to a question.
  scripted_message_box silent;
  EXPECT_TRUE(DISKREADY(drives, silent, 'E'));
  EXPECT_TRUE(silent.messages().empty());
}

TEST(DiskFree, ANonEmptyDiskIsRefusedUntilEmptiedOrCancelled) {
  drive_table drives;
  drives.set('A', {drive_kind::removable, "/floppy", true, used_disk()});
  // The first look finds a used disk, the OK leads to a second look, and that finds an empty one.
  // After these two answers the one given to set applies again.
  drives.script_space('A', {used_disk(), empty_disk()});
  scripted_message_box box{mb_answer::ok};
  EXPECT_TRUE(DISKFREE(drives, box, 'A'));
  ASSERT_EQ(box.texts(), std::vector<std::string>{"A meghajtóban lévő lemez nem üres!"});
  EXPECT_EQ(box.messages()[0].icon, mb_icon::stop);
  EXPECT_EQ(box.messages()[0].buttons, mb_buttons::ok_cancel);

  scripted_message_box cancel{mb_answer::cancel};
  EXPECT_FALSE(DISKFREE(drives, cancel, 'A'));  // the fixed answer: used
  EXPECT_EQ(cancel.texts().size(), 1u);
}

TEST(DiskFree, AnUnreadableDriveIsNotTakenForEmpty) {
  drive_table drives;
  drives.set('A', {drive_kind::removable, "/floppy", false, std::nullopt});
  scripted_message_box box{mb_answer::cancel};
  EXPECT_FALSE(DISKFREE(drives, box, 'A'));
  // The message is the one about readiness, not the one about a disk that is not empty.
  EXPECT_EQ(box.texts(), std::vector<std::string>{"A meghajtó nem üzemkész !"});
}

TEST(DriveSpace, SizeAndFreeOrMinusOneWithoutAnyMessage) {
  drive_table drives;
  drives.set('E', {drive_kind::removable, "/stick", true, drive_space{8000, 3000, false}});
  drives.set('A', {drive_kind::removable, "", false, std::nullopt});
  EXPECT_EQ(DISKSIZE(drives, 'E'), 8000);
  EXPECT_EQ(DRIVESPACE(drives, 'e'), 3000);
  // The drive is in the table but has no space to report, so the answer is -1 and cannot be
  // mistaken for a full disk's 0.
  EXPECT_EQ(DISKSIZE(drives, 'A'), -1);
  EXPECT_EQ(DRIVESPACE(drives, 'A'), -1);
  EXPECT_EQ(DRIVESPACE(drives, 'Q'), -1);  // no drive at all
  EXPECT_EQ(DRIVESPACE(drives, '?'), -1);  // not a letter
}

class Periferia : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.set('A', {drive_kind::removable, "", false, std::nullopt});
    drives.set('C', {drive_kind::fixed, "/", true, std::nullopt});
    drives.set('D', {drive_kind::cd, "/media/cd", true, std::nullopt});
    drives.set('E', {drive_kind::removable, "/media/stick", true, std::nullopt});
    drives.set('H', {drive_kind::network, "/net/h", true, std::nullopt});
    drives.set('R', {drive_kind::ram, "/dev/shm", true, std::nullopt});
  }
  drive_table drives;
};

TEST_F(Periferia, CaptionsPerKindInLetterOrder) {
  // The row already there must be gone afterwards: the routine replaces the list and does not add
  // to it.
  std::vector<drive_row> rows{{"Z:", "left over"}};
  EXPECT_TRUE(PERIFERIA(drives, "23456", rows));
  // A and E are both removable, yet their captions differ. The cd, network and ram drives share
  // one caption.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"A:", "Cserélhető eszköz (Floppy)"}, {"C:", "Merevlemez"},
      {"D:", "Hálózati meghajtó"},          {"E:", "Cserélhető eszköz (PEN drive)"},
      {"H:", "Hálózati meghajtó"},          {"R:", "Hálózati meghajtó"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].megh, expected[i].first) << i;
    EXPECT_EQ(rows[i].nev, expected[i].second) << i;
  }
}

TEST_F(Periferia, OnlyTheKindsAskedFor) {
  std::vector<drive_row> rows;
  PERIFERIA(drives, "2", rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].megh, "A:");
  EXPECT_EQ(rows[1].megh, "E:");

  // The digits choose kinds: 2 gave A and E above, and 5 adds D. The rows follow the letters, not
  // the digits, so D comes between the two.
  PERIFERIA(drives, "25", rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].megh, "D:");

  // With no kind asked for, the rows of the call before are cleared as well.
  PERIFERIA(drives, "", rows);
  EXPECT_TRUE(rows.empty());
}

TEST(WordNyit, TellsTheUserAndFails) {
  scripted_message_box box;
  EXPECT_FALSE(WordNyit(box, "5", "/tmp/levél.doc"));
  ASSERT_EQ(box.notices().size(), 1u);
  EXPECT_EQ(box.notices()[0].text,
            "Nem sikerült a WinWord programban nyomtatni, ellenőrizze a beállításokat!");
  EXPECT_EQ(box.notices()[0].seconds, 3);
  // The user is told by a notice that needs no answer, not by a question.
  EXPECT_TRUE(box.messages().empty());
}

}  // namespace
}  // namespace balnex::platform
