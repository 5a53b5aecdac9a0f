// The update against a real FTP server on 127.0.0.1 (pyftpdlib), with TLS
// and, as an installation setting allows, without.
#include "maintenance/update/update_session.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <fstream>
#include <sstream>

#include "maintenance/update/update_rules.h"
#include "maintenance/update/update_signature.h"
#include "platform/ftp_curl_client.h"
#include "platform/ftp_test_server.h"
#include "platform/recording_process_launcher.h"
#include "support/temp_folder.h"
#include "update_test_support.h"

namespace balnex::maintenance::update {
namespace {

namespace fs = std::filesystem;
using balnex::testing::temp_folder;

const std::string user = "frissito";
const std::string password = "Tit0k-Jelszo";

using testing::maker_key;
using testing::read_file;

const std::string new_program = "#!/bin/sh\necho 0412\n";
const std::string old_program = "#!/bin/sh\necho 0310\n";

class UpdateSession : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    server_files.file("LETBALNEX/balnex_240310.exe", old_program);
    server_files.file("LETBALNEX/balnex_240310.exe.sig", key.sign(old_program));
    server_files.file("LETBALNEX/balnex_240412.exe", new_program);
    server_files.file("LETBALNEX/balnex_240412.exe.sig", key.sign(new_program));
    server_files.file("LETBALNEX/leiras.txt", "Újdonságok");
    server.emplace(server_files.path(), user, password, tls());
    program.file("execopy", "#!/bin/sh\n");
    connection = {"127.0.0.1", "LETBALNEX", user, password};
    installation.public_key = key.public_hex();
    installation.plain_ftp = !tls();
    installation.ca_file = server->ca_file();
  }

  static bool tls() { return GetParam(); }

  update_check check() {
    // The port rides in the settings of the session, not in the box.
    platform::curl_ftp_client curl;
    port_client client(curl, server->port());
    return check_for_update(client, program.path(), connection, installation);
  }

  // Puts the test server's port into every session the update opens.
  class port_client final : public platform::ftp_client {
   public:
    port_client(platform::ftp_client& inner, int port) : inner_(inner), port_(port) {}
    platform::ftp_status open(const platform::ftp_settings& settings) override {
      auto s = settings;
      s.host = "127.0.0.1";
      s.port = port_;
      return inner_.open(s);
    }
    platform::ftp_status change_folder(std::string_view f) override { return inner_.change_folder(f); }
    platform::ftp_listing list(std::string_view p) override { return inner_.list(p); }
    platform::ftp_status download(std::string_view r, const fs::path& t) override {
      return inner_.download(r, t);
    }
    void close() override { inner_.close(); }
    bool is_open() const override { return inner_.is_open(); }

   private:
    platform::ftp_client& inner_;
    int port_;
  };

  maker_key key;
  temp_folder server_files, program;
  std::optional<platform::testing::ftp_test_server> server;
  connection_settings connection;
  installation_settings installation;
};

TEST_P(UpdateSession, TheNewestSignedUpdateIsChosenAndDueOverAnOlderVersion) {
  for (const char* aktver : {"", "0310"}) {
    if (*aktver) program.file("aktver.txt", aktver);
    const auto result = check();
    EXPECT_EQ(result.outcome, update_check::result::due) << aktver;
    EXPECT_EQ(result.version, "0412");
    EXPECT_EQ(read_file(program.path() / "balnex_24_uj"), new_program);
    EXPECT_FALSE(fs::exists(program.path() / "balnex_24_uj.sig"));
    EXPECT_TRUE(result.messages.empty());
  }

  platform::recording_process_launcher launcher;
  std::string error;
  ASSERT_TRUE(start_installation(launcher, program.path(), "0412", error)) << error;
  ASSERT_EQ(launcher.calls().size(), 1u);
  EXPECT_EQ(launcher.calls()[0].command.program, program.path() / "execopy");
  EXPECT_FALSE(launcher.calls()[0].wait);
  EXPECT_EQ(read_file(program.path() / "aktver.txt"), "0412");
}

TEST_P(UpdateSession, AnInstalledVersionAsNewIsNotReplaced) {
  program.file("aktver.txt", "0412");
  const auto result = check();
  EXPECT_EQ(result.outcome, update_check::result::nothing_newer);
  ASSERT_FALSE(result.messages.empty());
  EXPECT_EQ(result.messages.back().text, "Nincs újabb programfrissítés!");
  EXPECT_FALSE(fs::exists(program.path() / "balnex_24_uj"));
}

TEST_P(UpdateSession, AnUnsignedOrTamperedUpdateIsRefusedAndDeleted) {
  fs::remove(server_files.path() / "LETBALNEX/balnex_240412.exe.sig");
  auto result = check();
  EXPECT_EQ(result.outcome, update_check::result::refused);
  EXPECT_EQ(result.messages.back().text, refusal_text(signature_check::no_signature));
  EXPECT_EQ(result.messages.back().icon, message_icon::stop);
  EXPECT_FALSE(fs::exists(program.path() / "balnex_24_uj"));
  EXPECT_FALSE(fs::exists(program.path() / "aktver.txt"));

  server_files.file("LETBALNEX/balnex_240412.exe.sig", key.sign(new_program));
  server_files.file("LETBALNEX/balnex_240412.exe", new_program + "rm -rf ~\n");
  result = check();
  EXPECT_EQ(result.outcome, update_check::result::refused);
  EXPECT_EQ(result.messages.back().text, refusal_text(signature_check::does_not_verify));
  EXPECT_FALSE(fs::exists(program.path() / "balnex_24_uj"));
  EXPECT_FALSE(fs::exists(program.path() / "balnex_24_uj.sig"));

  installation.public_key.clear();
  server_files.file("LETBALNEX/balnex_240412.exe", new_program);
  result = check();
  EXPECT_EQ(result.outcome, update_check::result::refused);
  EXPECT_EQ(result.messages.back().text, refusal_text(signature_check::no_key));
}

TEST_P(UpdateSession, AWrongPasswordAndAMissingFolderHaveTheirMessages) {
  connection.password = "rossz";
  auto result = check();
  EXPECT_EQ(result.outcome, update_check::result::failed);
  EXPECT_EQ(result.messages.back(),
            (update_message{"A szerver nem elérhető!", "Hibás FTP jelszó.", message_icon::exclamation}));

  connection.password = password;
  connection.folder = "NINCS";
  result = check();
  EXPECT_EQ(result.messages.back(), (update_message{"Sikertelen!", "Hiányzó könyvtár: FTP/LETBALNEX!",
                                                    message_icon::exclamation}));
  fs::remove(program.path() / "execopy");
  result = check();
  EXPECT_EQ(result.messages.back().text, "Hiányzó modul!");
  EXPECT_EQ(result.messages.back().title, (program.path() / "execopy").string());
}

TEST_P(UpdateSession, TLSIsAskedForUnlessTheInstallationSaysPlainFtp) {
  installation.plain_ftp = false;
  server.reset();
  server.emplace(server_files.path(), user, password, false);
  const auto result = check();
  EXPECT_EQ(result.outcome, update_check::result::failed);
  EXPECT_EQ(result.messages.back().title, "A szerver nem elérhető!");
  EXPECT_NE(result.messages.back().text.find("TLS"), std::string::npos);
  EXPECT_EQ(session_settings(connection, installation).tls, platform::ftp_tls::required);
}

TEST_P(UpdateSession, AnyNamedFileIsDownloadedIntoTheTargetFolderOnly) {
  temp_folder target;
  platform::curl_ftp_client curl;
  port_client client(curl, server->port());
  auto said = download_named_file(client, connection, installation, " leiras.txt ", target.path());
  EXPECT_EQ(said.back(), (update_message{"", "Sikeres letöltés", message_icon::information}));
  EXPECT_EQ(read_file(target.path() / "leiras.txt"), "Újdonságok");
  for (const char* name : {"nincs.txt", "../leiras.txt", "LETBALNEX/leiras.txt"}) {
    said = download_named_file(client, connection, installation, name, target.path());
    EXPECT_EQ(said.back().text, "A letöltés nem sikerült!") << name;
  }
  said = download_named_file(client, connection, installation, "  ", target.path());
  EXPECT_EQ(said, (std::vector<update_message>{{"", "Nincs fájlnév!", message_icon::stop}}));
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, UpdateSession, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Tls" : "Plain";
                         });

}  // namespace
}  // namespace balnex::maintenance::update
