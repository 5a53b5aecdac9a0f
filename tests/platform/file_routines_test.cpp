/*
 * Checks the routines that work on files and folders by name: GetFileDir, DIRMAKE, filetuti,
 * datok, RANDOMFILE and TEMP_DEL. Most tests build a temp_folder and then use other spellings and
 * both separators, since names are matched without regard to case. Results are plain values, such
 * as an empty text, 0 or false, also where something is missing.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <set>

#include "platform/file_match_routines.h"
#include "platform/folder_routines.h"
#include "platform/temp_files.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

// Sets the file's time of last change to the given local time.
void set_changed(const fs::path& file, int year, int month, int day, int hour) {
  std::tm local{};
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  // A negative value lets mktime find out whether summer time applies on that day.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const ::utimbuf times{when, when};
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

TEST(GetFileDir, TheFolderPartAsWrittenWhenItExists) {
  testing::temp_folder tree;
  tree.folder("Dokumentumok/Levelek");
  const std::string base = tree.path().string();
  // The folder is looked up without regard to case, but the answer is the caller's own text up to
  // and including the last separator.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {base + "/Dokumentumok/Levelek/körlevél.doc", base + "/Dokumentumok/Levelek/"},
      {base + "\\DOKUMENTUMOK\\levelek\\x.doc", base + "\\DOKUMENTUMOK\\levelek\\"},
      {base + "/dokumentumok\\Levelek/x.doc", base + "/dokumentumok\\Levelek/"},
      {base + "/Dokumentumok/nincs/x.doc", ""},
      {base + "/Dokumentumok/Levelek/", base + "/Dokumentumok/Levelek/"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(GetFileDir(path), expected) << path;
}

TEST(GetFileDir, APathWithoutSeparatorIsTestedByItsFirstCharacter) {
  testing::temp_folder tree;
  tree.folder("k");
  const fs::path before = fs::current_path();
  fs::current_path(tree.path());
  // Only the k is tested. A folder of that name exists, so the answer is k without a separator,
  // while the l of the next name finds nothing.
  const std::string with_folder = GetFileDir("kezikonyv.pdf");
  const std::string without_folder = GetFileDir("levél.doc");
  fs::current_path(before);
  EXPECT_EQ(with_folder, "k");
  EXPECT_EQ(without_folder, "");
}

TEST(Dirmake, ExistingGivesZeroNewGivesOne) {
  testing::temp_folder tree;
  tree.folder("Excel");
  const std::string base = tree.path().string();
  EXPECT_EQ(DIRMAKE(base + "/Excel"), 0);
  EXPECT_EQ(DIRMAKE(base + "\\EXCEL"), 0);  // exists under another spelling
  // Two levels are made in one call, below the Excel folder that is already there.
  EXPECT_EQ(DIRMAKE(base + "\\excel\\2024\\Május"), 1);
  EXPECT_TRUE(fs::is_directory(tree.path() / "Excel/2024/Május"));
  EXPECT_FALSE(fs::exists(tree.path() / "excel"));  // made inside the existing folder

  tree.file("akfog");
  EXPECT_EQ(DIRMAKE(base + "/akfog"), 0);  // a file is in the way
  // The 0 covers both an existing folder and one that could not be made, so it does not tell a
  // caller that the folder is there.
  EXPECT_EQ(DIRMAKE(base + "/akfog/x"), 0);
}

TEST(Filetuti, WildcardsAndCaseButOnlyFiles) {
  testing::temp_folder tree;
  tree.file("Data/BNOTORZS.DBF");
  tree.folder("Data/Mentes.dbf");
  const std::string data = (tree.path() / "data").string();
  EXPECT_TRUE(filetuti(data + "\\bnotorzs.dbf"));
  EXPECT_TRUE(filetuti(data + "/*.DBF"));
  // The four question marks stand for TORZ in BNOTORZS.
  EXPECT_TRUE(filetuti(data + "/bno????s.*"));
  EXPECT_FALSE(filetuti(data + "/mentes.dbf"));
  EXPECT_FALSE(filetuti(data + "/*.cdx"));
  EXPECT_FALSE(filetuti(data + "/"));
  EXPECT_FALSE(filetuti((tree.path() / "nincs/*.*").string()));
}

TEST(Datok, ComparesTheDaysOfTheFirstMatches) {
  testing::temp_folder tree;
  // datok gives 0 when the first pattern finds nothing, 1 when only the second finds nothing, -1
  // when the first file's day is earlier, and 1 otherwise.
  const auto a = tree.file("a1.txt");
  const auto a_later = tree.file("a2.txt");
  const auto b_same_day = tree.file("B1.txt");
  const auto c_next_day = tree.file("c1.txt");
  set_changed(a, 2024, 3, 10, 22);
  set_changed(a_later, 2024, 3, 20, 12);
  set_changed(b_same_day, 2024, 3, 10, 8);
  set_changed(c_next_day, 2024, 3, 11, 1);
  const std::string base = tree.path().string() + "/";

  EXPECT_EQ(datok(base + "nincs*", base + "a1.txt"), 0);
  EXPECT_EQ(datok(base + "a1.txt", base + "nincs*"), 1);
  // a1 is of the 10th and c1 of the 11th, which gives -1. Had a2 of the 20th been taken, the
  // answer would be 1.
  EXPECT_EQ(datok(base + "a*.txt", base + "c1.txt"), -1);  // the first a is a1
  EXPECT_EQ(datok(base + "c1.txt", base + "a*.txt"), 1);
  EXPECT_EQ(datok(base + "A1.TXT", base + "b*"), 1);      // same day, later hour: still not earlier
  EXPECT_EQ(datok(base + "b1.txt", base + "a1.txt"), 1);  // same day, earlier hour
}

TEST(TempFiles, RandomNamesAreDistinctAndShaped) {
  std::set<std::string> names;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = RANDOMFILE();
    ASSERT_EQ(name.size(), 8u);
    ASSERT_EQ(name[0], '_');
    for (char c : name.substr(1))
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << name;
    names.insert(name);
  }
  // Seven characters out of 36 allow about 78 billion names, so a repeat among 2000 would point to
  // a poor source of random numbers.
  EXPECT_EQ(names.size(), 2000u);
}

TEST(TempFiles, TempDelRemovesTheNameWithEveryExtensionAndNothingElse) {
  testing::temp_folder temp;
  for (const char* name : {"_AB12CD3.dbf", "_ab12cd3.CDX", "_AB12CD3", "_AB12CD3.tar.gz",
                           "_AB12CD34.dbf", "x_AB12CD3.dbf", "_AB12CD.dbf"}) {
    temp.file(name);
  }
  temp.folder("_AB12CD3.d");  // folders stay
  // The four are the names ending in .dbf, .CDX and .tar.gz and the one without an extension. The
  // longer, the shorter and the prefixed name must survive.
  EXPECT_EQ(TEMP_DEL(temp.path(), "_AB12CD3"), 4u);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp.path()))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left,
            (std::set<std::string>{"_AB12CD34.dbf", "x_AB12CD3.dbf", "_AB12CD.dbf", "_AB12CD3.d"}));

  EXPECT_EQ(TEMP_DEL(temp.path(), "*"), 0u);  // taken literally
  EXPECT_EQ(TEMP_DEL(temp.path() / "nincs", "_AB12CD3"), 0u);
}

}  // namespace
}  // namespace balnex::platform
