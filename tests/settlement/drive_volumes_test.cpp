/*
 * Builds small work tables in a temporary folder, lets write_drive_volumes copy them to a second
 * folder that plays the drive, and compares the resulting files. The data table is cut into
 * volumes of 3600 records when the drive is a diskette. A callback stands for the user's answer to
 * a disk request, and a scripted message box keeps the texts shown.
 */
#include "settlement/drive_volumes.h"

#include <gtest/gtest.h>

#include "routines/scripted_message_box.h"
#include "sample_prescriptions.h"
#include "settlement/fund_files.h"
#include "settlement/settlement_line.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

store::table create(const fs::path& dir, const std::string& name) {
  return store::table::create(store::posix_vfs(), dir / (name + ".dbf"),
                              store::table_definition(name).fields);
}

// `n` copies of the first sample line.
void fill(store::table& tbforg, std::size_t n) {
  // The counters and totals are needed by build_lines but thrown away here, because these tests
  // look at record counts and file bytes alone.
  run_counters c;
  vat_totals t;
  const settlement_line line = build_lines(normal_with_reversal(), march_2024(false), c, t)[0];
  line_store lines(tbforg);
  for (std::size_t i = 0; i < n; ++i) lines.append(line);
}

struct drive_case : ::testing::Test {
  // dir must stay declared above work and drive: members are initialised in declaration order and
  // both paths are built from it.
  temp_folder dir;
  fs::path work = dir.path() / "work", drive = dir.path() / "a";
  void SetUp() override {
    fs::create_directories(work);
    fs::create_directories(drive);
  }
};

TEST_F(drive_case, DisketteVolumesOf3600Records) {
  store::table tbfej = create(work, "tbfej"), tbforg = create(work, "tbforg");
  store::record_buffer r = tbfej.new_record();
  r.set_text("OEPHIT", "QZ71");
  tbfej.append(r);
  fill(tbforg, 3601);
  scripted_message_box box;
  int asked = 0;
  EXPECT_TRUE(write_drive_volumes({drive, true, true, true}, "034", tbfej, tbforg, box,
                                  [&] { return ++asked > 0; }));
  EXPECT_EQ(asked, 2);
  // A record is 384 bytes in the file, its 382 characters plus CR LF, and one end byte closes the
  // volume.
  EXPECT_EQ(fs::file_size(drive / "Frg03401.txt"), 3600u * 384 + 1);
  // Skipping 3600 records leaves record 3601 alone for the second volume.
  EXPECT_EQ(read_file(drive / "Frg03402.txt"), file_bytes(tbforg, 3600));
  EXPECT_EQ(read_file(drive / "Fej03401.txt"), file_bytes(tbfej));
  EXPECT_EQ(read_file(drive / "Fej03402.txt"), file_bytes(tbfej));
  ASSERT_EQ(box.messages().size(), 2u);
  EXPECT_EQ(box.messages()[1].text, "Kérem tegye be az 2. lemezt a meghajtóba!");
}

TEST_F(drive_case, GivingUpStopsAndKeepsWrittenVolumes) {
  store::table tbfej = create(work, "tbfej"), tbforg = create(work, "tbforg");
  fill(tbforg, 3601);
  scripted_message_box box;
  int asked = 0;
  // The callback accepts the first disk and refuses the second, so the first volume is already
  // written when the call returns false.
  EXPECT_FALSE(write_drive_volumes({drive, true, true, false}, "034", tbfej, tbforg, box,
                                   [&] { return ++asked == 1; }));
  EXPECT_TRUE(fs::exists(drive / "Frg03401.txt"));
  EXPECT_TRUE(fs::exists(drive / "Fej.txt"));
  EXPECT_FALSE(fs::exists(drive / "Frg03402.txt"));
  EXPECT_EQ(box.messages().back().text, "A TB lemez másolása sikertelen!");
  EXPECT_EQ(box.messages().back().icon, mb_icon::stop);
}

TEST_F(drive_case, FixedDriveTakesAllRecordsWithoutAsking) {
  store::table tbfej = create(work, "tbfej"), tbforg = create(work, "tbforg");
  fill(tbforg, 3601);
  scripted_message_box box;
  // The callback would refuse a disk, so success here shows that the answer did not matter.
  EXPECT_TRUE(write_drive_volumes({drive, false, false, false}, "112", tbfej, tbforg, box,
                                  [] { return false; }));
  EXPECT_EQ(fs::file_size(drive / "Frg11201.txt"), 3601u * 384 + 1);
  EXPECT_TRUE(box.messages().empty());
}

TEST_F(drive_case, EmptyDataFileWithoutAskingForADisk) {
  store::table tbfej = create(work, "tbfej"), tbforg = create(work, "tbforg");
  scripted_message_box box;
  EXPECT_TRUE(write_drive_volumes({drive, true, true, false}, "034", tbfej, tbforg, box,
                                  [] { return false; }));
  EXPECT_EQ(read_file(drive / "Frg03401.txt"), fixture("frg_empty_run.txt"));
  EXPECT_TRUE(fs::exists(drive / "Fej.txt"));
  EXPECT_TRUE(box.messages().empty());
}

}  // namespace
}  // namespace balnex::settlement
