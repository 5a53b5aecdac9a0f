#include "maintenance/update/update_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/secret_store.h"
#include "support/temp_folder.h"
#include "update_test_support.h"

namespace balnex::maintenance::update {
namespace {

using testing::read_file;

TEST(UpdateSettings, DefaultsComeFromTheInstallationAndRecordingSealsThePassword) {
  balnex::testing::temp_folder program;
  program.file("balnex.ini",
               "FTPSZERVER=frissites.example.hu\r\nFTPUSER=ugyfel\r\nFTPPW=Alap-Jelszo\r\n"
               "FTPKULCS=abcd\r\nFTPTLS=N\r\nFTPCA=/etc/ca.pem\r\n");
  const auto installation = read_installation_settings(program.path() / "balnex.ini");
  EXPECT_EQ(installation.server, "frissites.example.hu");
  EXPECT_EQ(installation.password, "Alap-Jelszo");
  EXPECT_EQ(installation.public_key, "abcd");
  EXPECT_TRUE(installation.plain_ftp);
  EXPECT_EQ(installation.ca_file, "/etc/ca.pem");
  EXPECT_FALSE(read_installation_settings(program.path() / "nincs.ini").plain_ftp);

  auto shown = read_connection_settings(program.path(), installation);
  EXPECT_EQ(shown.server, "frissites.example.hu");
  EXPECT_EQ(shown.folder, "LETBALNEX");
  EXPECT_EQ(shown.user, "ugyfel");
  EXPECT_EQ(shown.password, "Alap-Jelszo");

  record_connection_settings(program.path(), {" ftp.masik.hu ", " UJ ", " en ", " Új-Jelszó "});
  EXPECT_EQ(read_file(program.path() / "ftpszerver.txt"), "ftp.masik.hu");
  EXPECT_EQ(read_file(program.path() / "ftpkvt.txt"), "UJ");
  EXPECT_EQ(read_file(program.path() / "ftpuser.txt"), "en");
  const std::string stored = read_file(program.path() / "ftppw.txt");
  EXPECT_TRUE(platform::secret_store::is_sealed(stored)) << stored;
  EXPECT_EQ(stored.find("Jelsz"), std::string::npos);

  shown = read_connection_settings(program.path(), installation);
  EXPECT_EQ(shown.password, "Új-Jelszó");
  EXPECT_EQ(shown.folder, "UJ");

  // Another installation's key opens nothing.
  std::filesystem::remove(program.path() / "balnex.key");
  platform::secret_store other(program.path() / "balnex.key");
  EXPECT_EQ(read_connection_settings(program.path(), installation).password, "");
}

}  // namespace
}  // namespace balnex::maintenance::update
