/*
 * Checks how names are compared and found without regard to case. fold_name gives the small-letter
 * form, matches_wildcard compares names with patterns, and find_existing, resolve_case and
 * list_matching apply such comparisons to real folders. The fixture builds a small tree with mixed
 * spellings for each test, so files added by one test are not seen by another.
 */
#include "platform/case_insensitive_paths.h"

#include <gtest/gtest.h>

#include "platform/name_fold.h"
#include "platform/wildcard.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

TEST(NameFold, HungarianAndLatinCapitalsFoldOthersStay) {
  EXPECT_EQ(fold_name("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP.DBF"), "árvíztűrő tükörfúrógép.dbf");
  EXPECT_EQ(fold_name("ŁÓDŹ ČŠŽ ÆØ Ÿ"), "łódź čšž æø ÿ");
  EXPECT_EQ(fold_name("× ß ı 東京"), "× ß ı 東京");  // no small letter of their own, or none needed
  // The literal is cut in two because B is a hexadecimal digit and would otherwise be read as part
  // of the escape before it.
  EXPECT_EQ(fold_name("a\xFF"
                      "B\xC3"),
            "a\xFF"
            "b\xC3");  // bytes that are not UTF-8 stay
  EXPECT_TRUE(same_name("Őszi.TXT", "ősZI.txt"));
  EXPECT_FALSE(same_name("ő.txt", "ö.txt"));
}

TEST(Wildcard, PatternsOfTheProgram) {
  // The less obvious rows: *.* also matches a name without a dot, forg.* also matches plain forg,
  // and a pattern ending in a dot matches only a name without an extension.
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"forg.dbf", "FORG.DBF", true},
      {"FORG.DBF", "*.dbf", true},
      {"forgtet.dbf", "forg.dbf", false},
      {"forgtet.dbf", "forg*.dbf", true},
      {"forg.cdx", "forg.?dx", true},
      {"forg.dx", "forg.?dx", false},
      {"Ünnep.txt", "?nnep.txt", true},  // ? is one letter, not one byte
      {"ÜNNEP.TXT", "ünnep*", true},
      {"balnex_24.exe", "balnex_24????.exe", false},
      {"balnex_240101.exe", "balnex_24????.exe", true},
      {"readme", "*.*", true},
      {"a.b.c", "*.*", true},
      {"forg", "forg.*", true},
      {"forg.dbf", "forg.*", true},
      {"readme", "*.", true},
      {"a.txt", "*.", false},
      {"abc", "a*b*c*", true},
      {"acb", "a*b*c", false},
      {"", "*", true},
  };
  for (const auto& [name, pattern, matches] : cases) {
    EXPECT_EQ(matches_wildcard(name, pattern), matches) << name << " ~ " << pattern;
  }
  EXPECT_TRUE(has_wildcards("x?.dbf"));
  EXPECT_FALSE(has_wildcards("x.dbf"));
}

class CaseInsensitivePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("D123456/FORG.DBF");
    tree.file("D123456/forgtet.dbf");
    tree.file("D123456/Forgdat.DBF");
    tree.file("D123456/Előjegyzés.txt");
    tree.folder("D123456/Excel.dbf");  // a folder, not a file
  }
  testing::temp_folder tree;
};

TEST_F(CaseInsensitivePaths, FindsAnExistingPathWhateverItsSpelling) {
  // The result is compared as an optional, so a path that is not found fails the check instead of
  // being dereferenced.
  EXPECT_EQ(find_existing(tree.path() / "d123456/forg.dbf"), tree.path() / "D123456/FORG.DBF");
  EXPECT_EQ(find_existing(tree.path() / "D123456/ELŐJEGYZÉS.TXT"),
            tree.path() / "D123456/Előjegyzés.txt");
  EXPECT_FALSE(find_existing(tree.path() / "d123456/nincs.dbf"));
  EXPECT_FALSE(find_existing(tree.path() / "nincs/forg.dbf"));
  // Only D123456 exists, so it takes the spelling on disk; uj and Fájl.dbf are kept as written.
  EXPECT_EQ(resolve_case(tree.path() / "d123456/uj/Fájl.dbf"), tree.path() / "D123456/uj/Fájl.dbf");
}

TEST_F(CaseInsensitivePaths, TheExactSpellingWinsThenTheSmallestName) {
  // Three spellings of one name can stand side by side only on a case-sensitive file system, which
  // this test needs.
  tree.file("D123456/forg.dbf");
  tree.file("D123456/Forg.dbf");
  EXPECT_EQ(find_existing(tree.path() / "D123456/forg.dbf"), tree.path() / "D123456/forg.dbf");
  // No file is spelled FoRg.dbf, so the smallest of the three is taken: capitals come before small
  // letters in byte order, which puts FORG.DBF first.
  EXPECT_EQ(find_existing(tree.path() / "D123456/FoRg.dbf"), tree.path() / "D123456/FORG.DBF");
}

TEST_F(CaseInsensitivePaths, ListsMatchesInFoldedNameOrder) {
  const auto found = list_matching(tree.path() / "d123456", "FORG*.DBF");
  const std::vector<fs::path> expected{tree.path() / "D123456/FORG.DBF",
                                       tree.path() / "D123456/Forgdat.DBF",
                                       tree.path() / "D123456/forgtet.dbf"};
  EXPECT_EQ(found, expected);

  EXPECT_EQ(list_matching(tree.path() / "D123456", "*.dbf").size(), 3u);  // the folder is left out
  EXPECT_EQ(list_matching(tree.path() / "D123456", "*.dbf", entry_filter::folders),
            std::vector<fs::path>{tree.path() / "D123456/Excel.dbf"});
  // The three files and the folder Excel.dbf make four.
  EXPECT_EQ(list_matching(tree.path() / "D123456", "*.dbf", entry_filter::any).size(), 4u);
  EXPECT_TRUE(any_match(tree.path() / "D123456", "előjegyzés.*"));
  EXPECT_FALSE(any_match(tree.path() / "nincs", "*.*"));
}

TEST(SplitPattern, BothSeparatorsCount) {
  auto [folder, pattern] = split_pattern("c:\\data\\sub/*.dbf");
  // The trailing slash matters: without it the two paths would not compare equal.
  EXPECT_EQ(folder, fs::path("c:/data/sub/"));
  EXPECT_EQ(pattern, "*.dbf");
  auto bare = split_pattern("forg.dbf");
  EXPECT_EQ(bare.folder, fs::path("."));
  EXPECT_EQ(bare.pattern, "forg.dbf");
}

}  // namespace
}  // namespace balnex::platform
