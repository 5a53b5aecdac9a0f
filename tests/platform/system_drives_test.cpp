/*
 * Builds small imitation machines from temporary files and checks which drive letters result, what
 * each letter points to, and how ready and space answer. A mount list and removable flags supply
 * the media, and drives.map in the program folder overrides or adds letters. The map must be
 * written before the system_drives object is built, while the folders behind the letters may
 * appear later. The last test also resolves DOS paths and reads the real machine's mounts.
 */
#include "platform/system_drives.h"

#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "platform/mount_table.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

TEST(MountTable, DecodesEscapesAndSkipsShortLines) {
  // Mount lists write a space as octal 040. The line with a single field is skipped, and the last
  // one counts although no newline ends it.
  const auto mounts = parse_mounts(
      "/dev/sdb1 /media/pen\\040drive vfat rw,nosuid 0 0\n"
      "broken\n"
      "tmpfs /run tmpfs rw 0 0");
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].device, "/dev/sdb1");
  EXPECT_EQ(mounts[0].mount_point, "/media/pen drive");
  EXPECT_EQ(mounts[1].fs_type, "tmpfs");
}

// A machine of our own: a mount list, a sysfs with the removable flags,
// a media folder and a program folder with its drive map.
class SystemDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path media = root.folder("media");
    // Each text holds a disk and its flag: "sdb 1" becomes sys/block/sdb/removable containing 1.
    for (const char* disk_flag : {"sda 0", "sdb 1", "sdc 1", "sdd 1", "mmcblk0 1"}) {
      const std::string text = disk_flag;
      root.file(fs::path("sys/block") / text.substr(0, text.find(' ')) / "removable",
                text.substr(text.find(' ') + 1) + "\n");
    }
    // The lines are out of order on purpose, so that sorting by mount point shows. Three of them
    // must get no letter: sda2 is on a fixed disk, sdd1 is mounted outside the media folder, and
    // tmpfs is no disk. The partition mmcblk0p1 belongs to the disk mmcblk0, so its suffix is
    // "p1", not just a digit.
    root.file("mounts", "/dev/sdc1 " + (media / "zeta").string() +
                            " vfat rw 0 0\n"
                            "/dev/sdb1 " +
                            (media / "alpha").string() +
                            " vfat rw 0 0\n"
                            "/dev/sr0 " +
                            (media / "cd\\040rom").string() +
                            " iso9660 ro 0 0\n"
                            "/dev/sda2 " +
                            (media / "internal").string() +
                            " ext4 rw 0 0\n"
                            "/dev/sdd1 " +
                            (root.path() / "elsewhere").string() +
                            " vfat rw 0 0\n"
                            "tmpfs /run tmpfs rw 0 0\n"
                            "/dev/mmcblk0p1 " +
                            (media / "card").string() + " vfat rw 0 0\n");
    sources.mounts_file = root.path() / "mounts";
    sources.sysfs_root = root.path() / "sys";
    sources.media_folders = {media};
  }

  // The map is written first because the returned object is built from the program folder.
  system_drives make(std::string_view map_text) {
    program.file("drives.map", map_text);
    return system_drives(program.path(), sources);
  }

  testing::temp_folder root;
  testing::temp_folder program;
  system_drive_sources sources;
};

TEST_F(SystemDrives, MediaGetLettersFromEInMountPointOrderAroundTheMap) {
  auto drives = make("F: = exchange removable\nA: = removable\n");
  EXPECT_TRUE(drives.map_problems().empty());

  const fs::path media = root.path() / "media";
  struct expected_letter {
    char letter;
    drive_kind kind;
    std::optional<fs::path> folder;
  };
  // Sorted by mount point, the media are alpha, card, cd rom and zeta. They take E, G, H and I,
  // since the map already holds F. A has a kind but no folder, and C falls back to the folder c of
  // the program.
  for (const auto& [letter, kind, folder] : std::vector<expected_letter>{
           {'A', drive_kind::removable, std::nullopt},
           {'B', drive_kind::none, std::nullopt},
           {'C', drive_kind::fixed, program.path() / "c"},
           {'D', drive_kind::none, std::nullopt},
           {'E', drive_kind::removable, media / "alpha"},
           {'F', drive_kind::removable, program.path() / "exchange"},
           {'G', drive_kind::removable, media / "card"},
           {'H', drive_kind::cd, media / "cd rom"},
           {'I', drive_kind::removable, media / "zeta"},
           {'J', drive_kind::none, std::nullopt},
       }) {
    EXPECT_EQ(drives.kind(letter), kind) << letter;
    EXPECT_EQ(drives.root(letter), folder) << letter;
  }
  EXPECT_EQ(drives.kind('h'), drive_kind::cd);
  // A drive without a folder can't be ready, even though its kind is known.
  EXPECT_FALSE(drives.ready('A'));
}

TEST_F(SystemDrives, AMediumAtAMappedFolderGetsNoSecondLetter) {
  // alpha already has K through the map, so card moves up to E, followed by cd rom at F and zeta
  // at G, which leaves H unused. The entry "none" takes away the default C.
  auto drives =
      make("K: = " + (root.path() / "media" / "alpha").string() + " removable\nC: = none\n");
  EXPECT_EQ(drives.root('E'), root.path() / "media" / "card");
  EXPECT_EQ(drives.kind('C'), drive_kind::none);
  EXPECT_EQ(drives.kind('H'), drive_kind::none);
}

TEST_F(SystemDrives, ReadinessAndSpaceFollowTheFolder) {
  auto drives =
      make("C: = c\nD: = missing cd\nE: = \"" + (root.path() / "mounts").string() + "\"\n");
  // The folder is made after the drives were built, so a positive answer below shows that ready
  // looks at the disk when it is called.
  program.folder("c");

  EXPECT_TRUE(drives.ready('C'));
  auto space = drives.space('C');
  ASSERT_TRUE(space);
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->free, space->total);
  EXPECT_TRUE(space->empty);

  // The space result is a snapshot, so space is asked again after the file is added.
  program.file("c/forg.dbf");
  ASSERT_TRUE(drives.space('C'));
  EXPECT_FALSE(drives.space('C')->empty);

  EXPECT_FALSE(drives.ready('D'));  // the folder does not exist
  EXPECT_FALSE(drives.space('D'));
  EXPECT_FALSE(drives.ready('E'));  // a file, not a folder
  EXPECT_FALSE(drives.ready('Q'));  // no drive
}

// C: is never the machine's root unless the map says so: a run with tbcre
// deletes fej*.txt and frg*.txt in C:'s root and writes there.
TEST(SystemDrivesDefaults, WithoutMapCIsAFolderOfTheInstallationMadeWhenMissing) {
  testing::temp_folder program;
  // The mount list named here does not exist and no media folders are given. That must not be an
  // error; it just yields no media, as the check of E shows.
  const system_drive_sources no_media{program.path() / "no-mounts", program.path(), {}};
  system_drives drives(program.path(), no_media);
  EXPECT_EQ(drives.kind('C'), drive_kind::fixed);
  EXPECT_EQ(drives.root('c'), program.path() / "c");
  EXPECT_TRUE(fs::is_directory(program.path() / "c"));
  EXPECT_TRUE(drives.ready('C'));
  ASSERT_TRUE(drives.space('C'));
  EXPECT_TRUE(drives.space('C')->empty);
  // Neither folder nor program exists here: resolving maps the letter and the backslashes to a
  // path without requiring the file.
  EXPECT_EQ(resolve_dos_path(drives, "c:\\ejelent\\ejelent.exe"),
            program.path() / "c" / "ejelent" / "ejelent.exe");
  // A path without a letter is taken to be on C.
  EXPECT_EQ(resolve_dos_path(drives, "\\fej.txt"), program.path() / "c" / "fej.txt");
  EXPECT_EQ(drives.kind('E'), drive_kind::none);

  // A map that names C: makes no folder of its own.
  testing::temp_folder mapped;
  mapped.file("drives.map", "C: = elsewhere\nR: = /\n");
  system_drives elsewhere(mapped.path(), no_media);
  EXPECT_EQ(elsewhere.root('C'), mapped.path() / "elsewhere");
  // A folder named by the map is left to the user: it is not created, and the drive is not ready
  // until it exists.
  EXPECT_FALSE(fs::exists(mapped.path() / "c"));
  EXPECT_FALSE(elsewhere.ready('C'));
  // The root of a whole file system counts its blocks, not its entries.
  const auto space = elsewhere.space('R');
  ASSERT_TRUE(space);
  EXPECT_FALSE(space->empty);

  // The machine's own mount list and sysfs read without trouble.
  system_drives machine(program.path());
  EXPECT_EQ(machine.root('C'), program.path() / "c");
  // What is mounted differs from machine to machine, so only the rule is checked: with no map in
  // the program folder, media letters start at E.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (machine.kind(letter) == drive_kind::removable || machine.kind(letter) == drive_kind::cd) {
      EXPECT_GE(letter, 'E');
    }
  }
}

}  // namespace
}  // namespace balnex::platform
