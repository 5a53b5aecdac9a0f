#include "maintenance/update/update_rules.h"

#include <gtest/gtest.h>

#include "platform/drive_table.h"
#include "support/temp_folder.h"

namespace balnex::maintenance::update {
namespace {

TEST(UpdateRules, TheVersionIsTheFourCharactersBeforeTheLastDot) {
  EXPECT_EQ(version_of("balnex_240412.exe"), "0412");
  EXPECT_EQ(version_of("BALNEX_240310.EXE"), "0310");
  EXPECT_EQ(version_of("a.b.1234.x"), "1234");
  EXPECT_EQ(version_of("abc.exe"), std::nullopt);
  EXPECT_EQ(version_of("balnex_240412"), std::nullopt);
}

TEST(UpdateRules, TheGreatestNameIsChosenAndComparedWithTheInstalledVersion) {
  const auto chosen = chosen_update({"balnex_240310.exe", "BALNEX_240412.EXE", "balnex_240401.exe"});
  ASSERT_EQ(chosen, "BALNEX_240412.EXE");
  EXPECT_EQ(chosen_update({}), std::nullopt);

  struct row {
    std::optional<std::string> aktver;
    bool due;
  };
  for (const row& r : {row{std::nullopt, true}, row{"0310", true}, row{"0412", false},
                       row{"0412\r\n", false}, row{"0501", false}, row{"04", true}}) {
    EXPECT_EQ(update_is_due(*version_of(*chosen), installed_version(r.aktver)), r.due)
        << r.aktver.value_or("(no file)");
  }
  EXPECT_EQ(installed_version(std::nullopt), "0000");
}

TEST(UpdateRules, ATypedTargetFolderLosesOneClosingCharacterAndEndsInABackslash) {
  struct row {
    const char* typed;
    const char* tidied;
  };
  for (const row& r : {row{"C:\\temp.", "C:\\temp\\"}, row{"  C:\\temp  ", "C:\\temp\\"},
                       row{"C:\\temp\\", "C:\\temp\\"}, row{"C:\\temp..", "C:\\temp.\\"},
                       row{"D:\\x+", "D:\\x\\"}, row{"C:\\a_b", "C:\\a_b\\"},
                       row{"C:\\a(", "C:\\a\\"}, row{"", "\\"}}) {
    EXPECT_EQ(tidied_target_folder(r.typed), r.tidied) << r.typed;
  }
}

TEST(UpdateRules, TheTargetFolderIsFoundThroughTheDriveMap) {
  balnex::testing::temp_folder disk;
  disk.folder("c/Temp");
  platform::drive_table map;
  map.set('C', {platform::drive_kind::fixed, disk.path() / "c"});
  const std::string tidied = tidied_target_folder("C:\\temp.");
  ASSERT_EQ(tidied, "C:\\temp\\");
  const auto folder = existing_target_folder(map, tidied);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(std::filesystem::equivalent(*folder, disk.path() / "c" / "Temp"));
  EXPECT_EQ(existing_target_folder(map, "C:\\nincs\\"), std::nullopt);
  EXPECT_EQ(existing_target_folder(map, "Q:\\temp\\"), std::nullopt);
}

}  // namespace
}  // namespace balnex::maintenance::update
