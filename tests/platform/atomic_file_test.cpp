/*
 * Checks that a file is replaced as a whole or not at all. An atomic_file collects what is written
 * in a temporary file next to the target, and only commit puts it under the target's name;
 * destroying the object without commit gives the text up. write_file_atomically does the whole
 * sequence in one call. The tests work in a temp_folder of their own and compare the names left
 * there with names_in, so a forgotten temporary file shows up as an extra name.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "support/file_size_limit.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;
using testing::temp_folder;

std::string read_file(const fs::path& file) {
  // A file that cannot be opened gives an empty string here, so a missing file and an empty one
  // look alike to the caller.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(AtomicFile, AtomicWriteReplacesWholeOrLeavesNothing) {
  temp_folder dir;
  const fs::path target = dir.path() / "Fej.txt";
  write_file_atomically(target, "old");
  write_file_atomically(target, "new\x1a");
  EXPECT_EQ(read_file(target), "new\x1a");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"Fej.txt"});

  const fs::path missing = dir.path() / "nincs" / "Frg03401.txt";
  EXPECT_THROW(write_file_atomically(missing, "x"), std::system_error);
  EXPECT_FALSE(fs::exists(missing));
}

TEST(AtomicFile, TwoWritersOfOneTargetDoNotCollide) {
  temp_folder dir;
  const fs::path target = dir.file("Frg03401.txt", "last month");
  // Both are open at once and the writes below alternate, so a shared temporary file would end up
  // with mixed text.
  atomic_file first(target), second(target);
  EXPECT_NE(first.temporary_path(), second.temporary_path());
  first.write("first ");
  second.write("second ");
  first.write("writer");
  second.write("writer");
  // Four writes have been made by now, yet the target keeps its old text until a commit.
  EXPECT_EQ(read_file(target), "last month");
  first.commit();
  EXPECT_EQ(read_file(target), "first writer");
  second.commit();
  EXPECT_EQ(read_file(target), "second writer");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"Frg03401.txt"});
}

TEST(AtomicFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  temp_folder dir;
  const fs::path victim = dir.file("victim.txt", "not for the fund");
  const fs::path target = dir.path() / "Fej.txt";
  fs::create_symlink(victim, target);
  write_file_atomically(target, "header");
  // is_symlink looks at the link itself, while read_file below would follow it; both checks are
  // needed to show that a real file took the link's place.
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(read_file(target), "header");
  EXPECT_EQ(read_file(victim), "not for the fund");
}

TEST(AtomicFile, AFileGivenUpOrRefusedLeavesTheOldFileAndNoTemporaryFile) {
  temp_folder dir;
  const fs::path target = dir.file("balnex_24_uj.exe", "last time");
  {
    // The inner block ends the object's life without a commit, which is how a file is given up.
    atomic_file abandoned(target);
    abandoned.write("half");
    EXPECT_TRUE(fs::exists(abandoned.temporary_path()));
  }
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"balnex_24_uj.exe"});

  try {
    // The text is 24 bytes long against a limit of 8, so the write must fail. The limit lives only
    // inside the try block and is gone before the old file is checked.
    balnex::testing::file_size_limit full(8);
    write_file_atomically(target, "more than the disk holds");
    ADD_FAILURE() << "a full disk was not reported";
  } catch (const fs::filesystem_error& refused) {
    EXPECT_EQ(refused.path1(), target);  // the user's name, not the temporary one
    EXPECT_EQ(refused.code(), std::errc::file_too_large);
  }
  EXPECT_EQ(read_file(target), "last time");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"balnex_24_uj.exe"});
}

// The temporary file is made with the final file's permissions, so a
// private file is never readable by others on its way, and a library that
// writes by name may fill it.
TEST(AtomicFile, TheTemporaryFileHasTheAskedModeAndMayBeFilledByName) {
  temp_folder dir;
  const fs::path target = dir.path() / "kimutatás.xlsx";
  atomic_file file(target, 0600);
  EXPECT_EQ(file.temporary_path().parent_path(), dir.path());
  struct stat info {};
  // lstat does not follow links, so the check below is about the temporary file itself.
  ASSERT_EQ(::lstat(file.temporary_path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // commit runs.
  std::ofstream(file.temporary_path(), std::ios::binary) << "written by name";
  file.commit();
  EXPECT_EQ(read_file(target), "written by name");
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace balnex::platform
