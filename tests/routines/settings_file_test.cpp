/*
 * Checks the lookup of a single key in a settings file. The fixture makes a folder of its own for
 * each test and writes the exact bytes there, and GETINI then searches them. The lookup is a plain
 * search for the key followed by "=", not a parse by lines, which explains most of the results
 * here.
 */
#include "routines/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace balnex {
namespace {

namespace fs = std::filesystem;

class GETINI_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test programs running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("balnex-getini-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path ini(std::string_view bytes) {
    const fs::path path = dir_ / "balnex.ini";
    // Binary mode keeps CR and LF as given. The stream is a temporary, so it is closed before the
    // path is returned, and a second call replaces the first file.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path dir_;
};

TEST_F(GETINI_test, FindsTheKeyInAnyCase) {
  const fs::path path = ini("TBCD=I\r\ncsoportos=n\r\nTbCre=I\r\n");
  EXPECT_EQ(GETINI(path, "tbcd"), "I");
  EXPECT_EQ(GETINI(path, "CSOPORTOS"), "n");  // the value keeps its case
  EXPECT_EQ(GETINI(path, "tbcre"), "I");
  EXPECT_EQ(GETINI(path, "EIFE"), "");
}

TEST_F(GETINI_test, ValueRunsToTheCarriageReturnOrTheEnd) {
  const fs::path path = ini("a=1\r\nnev= Kis P\xE9ter \r\nlast=x y");
  EXPECT_EQ(GETINI(path, "nev"), " Kis Péter ");
  EXPECT_EQ(GETINI(path, "last"), "x y");
  EXPECT_EQ(GETINI(ini("k=v\nw=2\r\n"), "k"), "v\nw=2");  // a bare LF ends nothing
  EXPECT_EQ(GETINI(ini("k=\r\n"), "k"), "");
}

TEST_F(GETINI_test, KeyMatchesAnywhereFirstOccurrenceWins) {
  // The match inside "xtbcd=" comes first and wins over the real key below it.
  EXPECT_EQ(GETINI(ini("xtbcd=1\r\ntbcd=2\r\n"), "tbcd"), "1");
  EXPECT_EQ(GETINI(ini("; EIFE=I in a comment\r\n"), "eife"), "I in a comment");
  EXPECT_EQ(GETINI(ini("tbcd = I\r\n"), "tbcd"), "");  // the "=" must follow the key
}

TEST_F(GETINI_test, OnlyTheFirstThousandBytesCount) {
  std::string text(990, ';');
  text += "key=abcdefghijklmnop\r\nlate=1\r\n";
  const fs::path path = ini(text);
  // 990 filler bytes and "key=" make 994, which leaves six of the thousand bytes for the value.
  EXPECT_EQ(GETINI(path, "key"), "abcdef");
  EXPECT_EQ(GETINI(path, "late"), "");
}

TEST_F(GETINI_test, CodePage1250AndAccentedKeys) {
  const fs::path path =
      ini("v\xE1ros=Hajd\xFA"
          "szoboszl\xF3\r\n");
  // Ignoring case has to work for accented letters as well: the file holds "á", the key "Á".
  EXPECT_EQ(GETINI(path, "VÁROS"), "Hajdúszoboszló");
  EXPECT_EQ(GETINI(path, "város"), "Hajdúszoboszló");
}

TEST_F(GETINI_test, MissingFileGivesEmpty) {
  EXPECT_EQ(GETINI(dir_ / "nincs.ini", "tbcd"), "");
  EXPECT_EQ(GETINI(dir_, "tbcd"), "");
}

}  // namespace
}  // namespace balnex
