// The update check's work tables exenevek and sexenevek, and what the user
// is told while the server is asked: the names the server lists are
// written as listed and greatest first, both tables are made anew at every
// check, "Verzió keresése..." shows after the session opens and before the
// server lists, and a folder that refuses the tables is told before any
// session opens.
#include "maintenance/update/update_names.h"

#include <gtest/gtest.h>

#include "maintenance/update/update_rules.h"
#include "maintenance/update/update_session.h"
#include "platform/ftp_fake_client.h"
#include "store/file/vfs.h"
#include "store/table/table.h"
#include "support/temp_folder.h"
#include "update_test_support.h"

namespace balnex::maintenance::update {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& file) {
  store::table t = store::table::open(store::posix_vfs(), file);
  std::vector<std::string> names;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    names.push_back(trimmed(t.record(r).text("nev")));
  return names;
}

struct update_rig {
  balnex::testing::temp_folder program;
  platform::fake_ftp_client ftp;
  testing::maker_key key;
  installation_settings installation;
  connection_settings connection{"ftp.gyarto.hu", "LETBALNEX", "ugyfel", "Alap"};
  // Each notice with the server calls made before it.
  std::vector<std::pair<std::string, std::vector<std::string>>> notices;

  update_rig() {
    program.file("execopy", "#!/bin/sh\n");
    installation.public_key = key.public_hex();
    ftp.accept_login("ugyfel", "Alap");
    ftp.add_file("LETBALNEX/balnex_240310.exe", "régi");
    ftp.add_file("LETBALNEX/balnex_240412.exe", "új");
    ftp.add_file("LETBALNEX/balnex_240412.exe.sig", key.sign("új"));
    ftp.add_file("LETBALNEX/leiras.txt", "szöveg");
  }
  update_check check() {
    return check_for_update(ftp, program.path(), connection, installation,
                            [this](const std::string& text) { notices.push_back({text, ftp.calls()}); });
  }
};

TEST(UpdateNames, TheServersNamesAreKeptAsListedAndGreatestFirst) {
  update_rig r;
  const update_check first = r.check();
  EXPECT_EQ(first.outcome, update_check::result::due);
  EXPECT_EQ(first.version, "0412");
  EXPECT_EQ(names_in(r.program.path() / "exenevek.dbf"),
            (std::vector<std::string>{"balnex_240310.exe", "balnex_240412.exe"}));
  EXPECT_EQ(names_in(r.program.path() / "sexenevek.dbf"),
            (std::vector<std::string>{"balnex_240412.exe", "balnex_240310.exe"}));

  // The next check makes both anew: with no update left on the server they
  // are empty, not the last check's names.
  r.ftp = platform::fake_ftp_client{};
  r.ftp.add_folder("LETBALNEX");
  const update_check second = r.check();
  EXPECT_EQ(second.outcome, update_check::result::failed);
  EXPECT_TRUE(names_in(r.program.path() / "exenevek.dbf").empty());
  EXPECT_TRUE(names_in(r.program.path() / "sexenevek.dbf").empty());
}

TEST(UpdateNames, VersionSearchIsToldWhileTheServerIsAsked) {
  update_rig r;
  (void)r.check();
  ASSERT_EQ(r.notices.size(), 2u);
  EXPECT_EQ(r.notices[0].first, "FTP megnyitása...");
  EXPECT_TRUE(r.notices[0].second.empty());  // before the session opens
  EXPECT_EQ(r.notices[1].first, "Verzió keresése...");
  // After the session opened in the folder, before the server lists.
  ASSERT_EQ(r.notices[1].second.size(), 2u);
  EXPECT_EQ(r.notices[1].second.back(), "cd LETBALNEX");
  EXPECT_EQ(r.ftp.calls().at(2), "list balnex_24????.exe");
}

TEST(UpdateNames, AFolderThatRefusesTheTablesIsToldBeforeAnySession) {
  update_rig r;
  // A folder of the same name, with a file in it, where the table goes.
  r.program.file("exenevek.dbf/benne", "x");
  const update_check refused = r.check();
  EXPECT_EQ(refused.outcome, update_check::result::failed);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0].title, "Sikertelen!");
  EXPECT_NE(refused.messages[0].text.find("exenevek"), std::string::npos);
  EXPECT_TRUE(r.ftp.calls().empty());
  EXPECT_FALSE(fs::exists(r.program.path() / "balnex_24_uj"));
}

}  // namespace
}  // namespace balnex::maintenance::update
