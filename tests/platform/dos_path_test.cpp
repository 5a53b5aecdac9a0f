/*
 * Checks how resolve_dos_path turns a DOS path into a real one. The drive letter picks a folder
 * from the drive_table, and the components below it are matched with what is on disk without
 * regard to case. The fixture gives C and E a temporary folder each, and A a kind but no folder.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include "platform/drive_table.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    c.file("EJelent/ejelent.EXE");
    c.file("EJelent/Ejelent.DBF");
    e.file("Data/Árvíztűrő/TÜKÖRFÚRÓGÉP.txt");
    drives.set('C', {drive_kind::fixed, c.path()});
    drives.set('E', {drive_kind::removable, e.path()});
    drives.set('A', {drive_kind::removable, ""});
  }
  testing::temp_folder c;
  testing::temp_folder e;
  drive_table drives;
};

TEST_F(DosPath, ComponentsAreFoundWithoutRegardToCase) {
  const struct {
    const char* dos;
    fs::path expected;
  } cases[] = {
      {"c:\\ejelent\\ejelent.exe", c.path() / "EJelent/ejelent.EXE"},
      {"C:/EJELENT/EJELENT.DBF", c.path() / "EJelent/Ejelent.DBF"},
      {"E:data\\árvíztűrő\\tükörfúrógép.TXT", e.path() / "Data/Árvíztűrő/TÜKÖRFÚRÓGÉP.txt"},
      {"\\ejelent\\ejelent.exe", c.path() / "EJelent/ejelent.EXE"},
      // What does not exist yet is kept as written, below what does.
      {"c:\\EJELENT\\ejelent.txt", c.path() / "EJelent/ejelent.txt"},
      {"c:\\uj\\Mappa\\x.dbf", c.path() / "uj/Mappa/x.dbf"},
  };
  for (const auto& [dos, expected] : cases) {
    const auto real = resolve_dos_path(drives, dos);
    // An assertion, because the next line dereferences the result.
    ASSERT_TRUE(real) << dos;
    EXPECT_EQ(real->lexically_normal(), expected.lexically_normal()) << dos;
  }
}

TEST_F(DosPath, DriveRootsAndDotsNeverLeaveTheDrive) {
  EXPECT_EQ(resolve_dos_path(drives, "E:\\"), e.path());
  EXPECT_EQ(resolve_dos_path(drives, "e:"), e.path());
  // Both steps up are dropped at the root of the drive, so the rest is looked up as
  // c:\ejelent\ejelent.exe.
  EXPECT_EQ(resolve_dos_path(drives, "c:\\..\\..\\ejelent\\.\\ejelent.exe"),
            c.path() / "EJelent/ejelent.EXE");
  EXPECT_EQ(resolve_dos_path(drives, "c:\\ejelent\\..\\EJELENT\\ejelent.dbf"),
            c.path() / "EJelent/Ejelent.DBF");
}

TEST_F(DosPath, LettersWithoutAFolderAndNetworkPathsGiveNothing) {
  EXPECT_FALSE(resolve_dos_path(drives, "A:\\"));
  EXPECT_FALSE(resolve_dos_path(drives, "q:\\x"));
  EXPECT_FALSE(resolve_dos_path(drives, "\\\\server\\share\\x"));
}

TEST_F(DosPath, ARelativePathStartsFromTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(e.path());
  const auto real = resolve_dos_path(drives, "DATA\\x.dbf");
  // The current folder belongs to the whole process, so it is put back before an assertion can end
  // the test.
  fs::current_path(before);
  ASSERT_TRUE(real);
  // The system reports the current folder with its links resolved, hence canonical on the expected
  // side.
  EXPECT_EQ(*real, fs::canonical(e.path()) / "Data/x.dbf");
}

}  // namespace
}  // namespace balnex::platform
