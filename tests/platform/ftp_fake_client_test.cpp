/*
 * Plays two scenarios against the fake FTP client. The first seeds files and one accepted login,
 * walks a session from a refused login to close, and compares the recorded calls with an exact
 * list. The second queues failures ahead of the normal answers. The steps build on each other: a
 * folder change needs a successful open, and list and download work in the folder entered last.
 */
#include "platform/ftp_fake_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ftp_settings login(std::string password) {
  ftp_settings settings;
  settings.host = "ftp.example.hu";
  settings.user = "balnex";
  settings.password = std::move(password);
  return settings;
}

TEST(FakeFtpClient, AnswersLikeAServerAndRecordsTheCallsWithoutThePassword) {
  testing::temp_folder local;
  fake_ftp_client ftp;
  ftp.add_file("LETBALNEX/balnex_240310.exe", "0310");
  ftp.add_file("LETBALNEX/BALNEX_240412.EXE", "0412");
  ftp.add_file("olvass.txt", "x");
  ftp.accept_login("balnex", "jó jelszó");

  // open returns a value on failure and nothing on success, so this assertion also guards the
  // dereference below.
  const auto denied = ftp.open(login("rossz"));
  ASSERT_TRUE(denied);
  EXPECT_EQ(denied->failure, ftp_failure::login_denied);
  EXPECT_FALSE(ftp.is_open());

  ASSERT_FALSE(ftp.open(login("jó jelszó")));
  EXPECT_EQ(ftp.change_folder("NINCS")->failure, ftp_failure::folder_missing);
  ASSERT_FALSE(ftp.change_folder("LETBALNEX"));
  EXPECT_EQ(ftp.list("balnex_24????.exe").names,
            (std::vector<std::string>{"BALNEX_240412.EXE", "balnex_240310.exe"}));
  const fs::path target = local.file("uj.exe", "régi");
  // A failed download must leave an existing target as it was; the successful one below replaces
  // its content.
  EXPECT_EQ(ftp.download("balnex_249999.exe", target)->failure, ftp_failure::file_missing);
  EXPECT_EQ(read_file(target), "régi");
  ASSERT_FALSE(ftp.download("BALNEX_240412.EXE", target));
  EXPECT_EQ(read_file(target), "0412");
  ftp.close();
  EXPECT_THROW((void)ftp.change_folder("x"), std::logic_error);

  // Refused and failed calls are recorded as well, but the folder change that threw after close
  // leaves no entry.
  const std::vector<std::string> expected = {"open ftp.example.hu:21 balnex",
                                             "open ftp.example.hu:21 balnex",
                                             "cd NINCS",
                                             "cd LETBALNEX",
                                             "list balnex_24????.exe",
                                             "download balnex_249999.exe -> " + target.string(),
                                             "download BALNEX_240412.EXE -> " + target.string(),
                                             "close"};
  EXPECT_EQ(ftp.calls(), expected);
  EXPECT_EQ(ftp.last_password(), "jó jelszó");
}

TEST(FakeFtpClient, ScriptedFailuresComeFirstAndChangeNothing) {
  fake_ftp_client ftp;
  ftp.add_folder("LETBALNEX");
  // A queued failure serves one call: this open fails, and the same login succeeds right after.
  ftp.fail_next({ftp_failure::unreachable, "Could not connect"});
  EXPECT_EQ(ftp.open(login("x"))->failure, ftp_failure::unreachable);
  EXPECT_FALSE(ftp.is_open());
  ASSERT_FALSE(ftp.open(login("x")));  // any login when none was set
  ftp.fail_next({ftp_failure::timeout, "Timeout"});
  EXPECT_EQ(ftp.change_folder("LETBALNEX")->failure, ftp_failure::timeout);
  ASSERT_FALSE(ftp.change_folder("LETBALNEX"));
  EXPECT_TRUE(ftp.list("*").names.empty());
}

}  // namespace
}  // namespace balnex::platform
