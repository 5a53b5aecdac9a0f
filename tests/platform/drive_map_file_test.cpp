/*
 * Checks the reading of the drive map, a text with one drive letter a line. parse_drive_map turns
 * the text into entries by letter and a list of problems, and a bad line costs only itself.
 * read_drive_map finds the file in the program's folder and passes back the same kind of result.
 */
#include "platform/drive_map_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

// Relative folders in the map are taken from here: exchange becomes /opt/balnex/exchange.
const fs::path base = "/opt/balnex";

TEST(DriveMapFile, ReadsEveryFormOfLine) {
  const auto map = parse_drive_map(
      "\xEF\xBB\xBF# drives of the test bench\r\n"
      "E: = /srv/stick removable\r\n"
      "  c:=/srv/c\n"
      "\n"
      "; the floppy drive without a disk\n"
      "A: = removable\n"
      "F = exchange CD\n"
      "G: = \"/srv/my folder/cd\" network\n"
      "H: = /srv/two words\n"
      "K: = 5\n"
      "D: = none\n",
      base);
  EXPECT_TRUE(map.problems.empty());
  ASSERT_EQ(map.letters.size(), 8u);

  struct expected_entry {
    char letter;
    drive_kind kind;
    fs::path folder;
  };
  // A last word that names a kind is taken off the folder, otherwise it stays part of it, as in
  // /srv/two words. Without a kind the drive is fixed, and a lone kind leaves the folder empty.
  for (const auto& [letter, kind, folder] : std::vector<expected_entry>{
           {'E', drive_kind::removable, "/srv/stick"},
           {'C', drive_kind::fixed, "/srv/c"},
           {'A', drive_kind::removable, ""},
           {'F', drive_kind::cd, base / "exchange"},
           {'G', drive_kind::network, "/srv/my folder/cd"},
           {'H', drive_kind::fixed, "/srv/two words"},
           {'K', drive_kind::cd, ""},
           {'D', drive_kind::none, ""},
       }) {
    // Asserted first, because at() would throw for a letter that is not there.
    ASSERT_EQ(map.letters.count(letter), 1u) << letter;
    EXPECT_EQ(map.letters.at(letter).kind, kind) << letter;
    EXPECT_EQ(map.letters.at(letter).folder, folder) << letter;
  }
}

TEST(DriveMapFile, BadLinesAreSkippedAndListedTheRestApplies) {
  const auto map = parse_drive_map(
      "E: = /srv/e\n"
      "1: = /srv/x\n"
      "EF = /srv/x\n"
      "G: /srv/g\n"
      "H: =\n"
      "J: = \"/srv/unclosed\n"
      "K: = \"/srv/k\" floppy\n"
      "L: = /srv/l none\n"
      "M: = /srv/m cd\n",
      base);
  ASSERT_EQ(map.problems.size(), 7u);
  // Lines count from 1. Only the first and the ninth are good, which leaves E and M.
  const std::vector<int> lines{2, 3, 4, 5, 6, 7, 8};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(map.problems[i].line, lines[i]);
    EXPECT_FALSE(map.problems[i].reason.empty());
  }
  EXPECT_EQ(map.problems[0].text, "1: = /srv/x");
  EXPECT_NE(map.problems[5].reason.find("floppy"), std::string::npos);
  ASSERT_EQ(map.letters.size(), 2u);
  EXPECT_EQ(map.letters.at('E').folder, "/srv/e");
  EXPECT_EQ(map.letters.at('M').kind, drive_kind::cd);
}

TEST(DriveMapFile, ALaterLineForTheSameLetterWins) {
  const auto map = parse_drive_map("E: = /a\ne: = /b cd\n", base);
  // The letter's case does not matter, and the later line replaces folder and kind together.
  EXPECT_EQ(map.letters.at('E').folder, "/b");
  EXPECT_EQ(map.letters.at('E').kind, drive_kind::cd);
}

TEST(DriveMapFile, FileIsFoundWithoutRegardToCaseAndMayBeMissing) {
  testing::temp_folder program;
  // No file at all gives an empty map, not an error.
  EXPECT_TRUE(read_drive_map(program.path()).letters.empty());

  program.file("DRIVES.MAP", "E: = stick removable\n");
  const auto map = read_drive_map(program.path());
  ASSERT_EQ(map.letters.count('E'), 1u);
  EXPECT_EQ(map.letters.at('E').folder, program.path() / "stick");
}

}  // namespace
}  // namespace balnex::platform
