/*
 * Checks curl_ftp_client against real FTP servers run by the test itself. A session goes from open
 * through change_folder to list and download, and close ends it; an empty ftp_status means
 * success, a filled one carries a failure kind and a detail text. The main suite runs each test
 * twice, without and with TLS, on two servers that share one folder tree. The remaining tests
 * cover servers that are untrusted, down, silent or wrongly named. After failed downloads the
 * local target must be as before, with no temporary file beside it.
 */
#include "platform/ftp_curl_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ftp_test_server.h"
#include "support/file_size_limit.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string user = "frissito";
const std::string password = "Tit0k-Jelszo";

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Listings are put in order before comparison, so the tests do not depend on the order in which
// the server sends names.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Counts the entries directly in the folder, which is how a temporary file left behind is noticed.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

ftp_settings settings_for(int port, std::string pass = password) {
  ftp_settings settings;
  // Said outright, because settings ask for TLS by default and the plain server would then be
  // refused.
  settings.tls = ftp_tls::off;
  settings.host = "127.0.0.1";
  settings.port = port;
  settings.user = user;
  settings.password = std::move(pass);
  settings.connect_timeout = 5s;
  settings.stall_timeout = 5s;
  return settings;
}

std::string binary_content() {
  std::string content;
  // Since 7 is odd, the low byte runs through all 256 values before it repeats. Zero bytes and
  // line ends are among them, so a transfer that treats the file as text would change it.
  for (int i = 0; i < 300000; ++i) content += static_cast<char>((i * 7) & 0xff);
  return content;
}

// The settings for a server of ftp_test_server with TLS: TLS required, and
// the server's own certificate trusted.
ftp_settings tls_settings_for(const testing::ftp_test_server& server,
                              std::string pass = password) {
  auto settings = settings_for(server.port(), std::move(pass));
  settings.tls = ftp_tls::required;
  settings.ca_file = server.ca_file();
  return settings;
}

// Two servers for the tests of this suite, one plain and one that insists
// on TLS, with the update folder of the maker's server and a few
// neighbours; every test runs against both.
class CurlFtpClient : public ::testing::TestWithParam<bool> {
 protected:
  // The servers and their tree are made once for the suite, so tests must not change them. What a
  // test may change, its local folder and its client, is made anew for each.
  static void SetUpTestSuite() {
    folder_ = new testing::temp_folder;
    const fs::path root = folder_->folder("server");
    folder_->file("server/LETBALNEX/balnex_240310.exe", "old version");
    folder_->file("server/LETBALNEX/BALNEX_240412.EXE", binary_content());
    folder_->file("server/LETBALNEX/balnex_24.exe", "no version");
    folder_->file("server/LETBALNEX/balnex_2404123.exe", "too long");
    folder_->file("server/LETBALNEX/Frissítés leírása #1.txt", "Új verzió: ő ű");
    folder_->file("server/LETBALNEX/régi/balnex_240101.exe", "below");
    folder_->file("server/olvass.txt", "gyökér");
    server_ = new testing::ftp_test_server(root, user, password);
    tls_server_ = new testing::ftp_test_server(root, user, password, true);
  }
  static void TearDownTestSuite() {
    // The servers go before the folder they serve.
    delete tls_server_;
    delete server_;
    delete folder_;
  }

  static ftp_settings settings(std::string pass = password) {
    // GetParam works only while a test with a parameter is running, so this must not be called
    // from SetUpTestSuite.
    return GetParam() ? tls_settings_for(*tls_server_, std::move(pass))
                      : settings_for(server_->port(), std::move(pass));
  }

  void SetUp() override {
    const auto status = client.open(settings());
    // A fatal failure here keeps the test body from running without a session.
    ASSERT_FALSE(status) << status->detail;
  }

  static testing::temp_folder* folder_;
  static testing::ftp_test_server* server_;
  static testing::ftp_test_server* tls_server_;
  testing::temp_folder local;
  curl_ftp_client client;
};

testing::temp_folder* CurlFtpClient::folder_ = nullptr;
testing::ftp_test_server* CurlFtpClient::server_ = nullptr;
testing::ftp_test_server* CurlFtpClient::tls_server_ = nullptr;

TEST_P(CurlFtpClient, ListsTheNamesMatchingAPatternWithoutRegardToCase) {
  EXPECT_TRUE(client.is_open());
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  const auto updates = client.list("balnex_24????.exe");
  ASSERT_FALSE(updates.error) << updates.error->detail;
  // Four question marks fit exactly 0310 and 0412 after the 24. The capital name sorts first, as
  // capitals precede small letters in byte order.
  EXPECT_EQ(sorted(updates.names),
            (std::vector<std::string>{"BALNEX_240412.EXE", "balnex_240310.exe"}));

  const auto texts = client.list("*.TXT");
  ASSERT_FALSE(texts.error);
  EXPECT_EQ(texts.names, std::vector<std::string>{"Frissítés leírása #1.txt"});
  EXPECT_TRUE(client.list("*.zip").names.empty());
}

TEST_P(CurlFtpClient, ChangesFolderBelowTheCurrentOneOrFromTheStart) {
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  // Without a leading slash the name is looked up below LETBALNEX; with one, as further down, the
  // path counts from the folder where the session began.
  ASSERT_FALSE(client.change_folder("régi"));
  EXPECT_EQ(client.list("*").names, std::vector<std::string>{"balnex_240101.exe"});
  ASSERT_FALSE(client.change_folder("/"));
  EXPECT_EQ(client.list("*.txt").names, std::vector<std::string>{"olvass.txt"});
  ASSERT_FALSE(client.change_folder("/LETBALNEX/régi/"));
  EXPECT_EQ(client.list("*.exe").names, std::vector<std::string>{"balnex_240101.exe"});
}

TEST_P(CurlFtpClient, DownloadsTheWholeFileUnderTheTargetName) {
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  const fs::path target = local.file("balnex_24_uj.exe", "left from last time");
  const auto status = client.download("BALNEX_240412.EXE", target);
  ASSERT_FALSE(status) << status->detail;
  EXPECT_EQ(read_file(target), binary_content());

  const fs::path notes = local.path() / "leírás.txt";
  ASSERT_FALSE(client.download("Frissítés leírása #1.txt", notes));
  EXPECT_EQ(read_file(notes), "Új verzió: ő ű");
  // The remote name may carry a folder, which leaves the session's current folder as it is.
  ASSERT_FALSE(client.download("régi/balnex_240101.exe", local.path() / "below.exe"));
  EXPECT_EQ(read_file(local.path() / "below.exe"), "below");
  EXPECT_EQ(entries(local.path()), 3u) << "no temporary file is left";
}

TEST_P(CurlFtpClient, AMissingFolderIsReportedAndTheFolderStays) {
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  const auto status = client.change_folder("NINCSILYEN");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->failure, ftp_failure::folder_missing) << status->detail;
  // This file is only in LETBALNEX, so finding it shows that the failed change did not move the
  // session.
  EXPECT_EQ(client.list("balnex_240310.exe").names, std::vector<std::string>{"balnex_240310.exe"});
  EXPECT_TRUE(client.is_open());
}

TEST_P(CurlFtpClient, AMissingFileLeavesTheTargetUntouched) {
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  const fs::path target = local.file("balnex_24_uj.exe", "earlier");
  const auto status = client.download("balnex_249999.exe", target);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->failure, ftp_failure::file_missing) << status->detail;
  EXPECT_EQ(read_file(target), "earlier");
  EXPECT_EQ(entries(local.path()), 1u) << "no temporary file is left";

  const auto into_missing_folder = client.download("balnex_240310.exe", local.path() / "x" / "y");
  ASSERT_TRUE(into_missing_folder);
  // The remote file exists and the local folder does not, so the failure must not be reported as
  // file_missing.
  EXPECT_EQ(into_missing_folder->failure, ftp_failure::other);
}

TEST_P(CurlFtpClient, AFullLocalDiskLeavesTheOldFileAndNoTemporaryFile) {
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  const fs::path target = local.file("balnex_24_uj.exe", "earlier");
  // Declared outside the block so that the checks run after the limit has ended, when reading and
  // reporting are no longer affected by it.
  ftp_status status;
  {
    balnex::testing::file_size_limit full(4096);  // the update is 300 000 bytes
    status = client.download("BALNEX_240412.EXE", target);
  }
  ASSERT_TRUE(status);
  EXPECT_EQ(status->failure, ftp_failure::other);
  // The message has to name the file the user asked for.
  EXPECT_NE(status->detail.find(target.string()), std::string::npos) << status->detail;
  EXPECT_EQ(read_file(target), "earlier");
  EXPECT_EQ(entries(local.path()), 1u) << "no temporary file is left";
  // A failure on the local side does not end the session.
  EXPECT_TRUE(client.is_open());
}

TEST_P(CurlFtpClient, AWrongPasswordIsDeniedAndNeverShown) {
  // SetUp has already logged in with the right password, so that session is closed before the
  // wrong one is tried.
  client.close();
  EXPECT_FALSE(client.is_open());
  const std::string wrong = "Rossz-Jelszo-77";
  const auto status = client.open(settings(wrong));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->failure, ftp_failure::login_denied) << status->detail;
  EXPECT_EQ(status->detail.find(wrong), std::string::npos) << status->detail;
  EXPECT_FALSE(client.is_open());
  // Listing without a session is a mistake of the caller and throws, unlike server failures, which
  // come back as a status.
  EXPECT_THROW((void)client.list("*"), std::logic_error);
}

TEST_P(CurlFtpClient, ADownloadBeyondTheSizeLimitLeavesTheTargetUntouched) {
  client.close();
  auto limited = settings();
  limited.size_limit = 1000;  // the update is 300 000 bytes
  // The limit is part of the settings given to open, hence the new session.
  ASSERT_FALSE(client.open(limited));
  ASSERT_FALSE(client.change_folder("LETBALNEX"));
  const fs::path target = local.file("balnex_24_uj", "earlier");
  const auto status = client.download("BALNEX_240412.EXE", target);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->failure, ftp_failure::too_large) << status->detail;
  EXPECT_EQ(read_file(target), "earlier");
  EXPECT_EQ(entries(local.path()), 1u) << "no temporary file is left";
  // At 11 bytes this file is well below the limit of 1000, and the session still works after the
  // refused download.
  ASSERT_FALSE(client.download("balnex_240310.exe", target)) << "a small file still comes";
  EXPECT_EQ(read_file(target), "old version");
}

// The flag chooses the server in settings(), and the function below turns it into a readable
// ending for the test's name.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, CurlFtpClient, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Tls" : "Plain"; });

// TLS is what a session asks for unless told otherwise; a server without
// it, or one whose certificate is not trusted, gets no password.
TEST(CurlFtpClientTls, IsRequiredByDefaultAndAnUntrustedServerIsRefused) {
  EXPECT_EQ(ftp_settings{}.tls, ftp_tls::required);
  testing::temp_folder folder;
  testing::ftp_test_server plain(folder.folder("plain"), user, password);
  testing::ftp_test_server tls(folder.folder("tls"), user, password, true);
  curl_ftp_client client;

  auto to_plain = settings_for(plain.port());
  // settings_for switched TLS off, so it is asked for again here, from a server that has none.
  to_plain.tls = ftp_tls::required;
  const auto refused = client.open(to_plain);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->failure, ftp_failure::no_tls) << refused->detail;

  auto untrusted = tls_settings_for(tls);
  // The server is the same one that is accepted below; only the trusted certificate is taken away,
  // so the refusal can come from nothing else.
  untrusted.ca_file.clear();  // only the system's certificates
  const auto not_trusted = client.open(untrusted);
  ASSERT_TRUE(not_trusted);
  EXPECT_EQ(not_trusted->failure, ftp_failure::no_tls) << not_trusted->detail;
  EXPECT_FALSE(client.is_open());

  // The client that was refused twice is used again, which shows that a failed open leaves it fit
  // for another try.
  const auto trusted = client.open(tls_settings_for(tls));
  EXPECT_FALSE(trusted) << trusted->detail;
}

TEST(CurlFtpClientWithoutServer, AServerThatIsDownIsUnreachable) {
  testing::temp_folder folder;
  curl_ftp_client client;
  const auto nobody = client.open(settings_for(testing::free_local_port()));
  ASSERT_TRUE(nobody);
  EXPECT_EQ(nobody->failure, ftp_failure::unreachable) << nobody->detail;
  EXPECT_FALSE(client.is_open());

  // A server that goes away during a session.
  testing::ftp_test_server server(folder.folder("root"), user, password);
  ASSERT_FALSE(client.open(settings_for(server.port())));
  server.stop();
  // Nothing tells the client that the server has stopped; it finds out with this request, and the
  // failure is the same kind as for a server that was never there.
  const auto gone = client.list("*");
  ASSERT_TRUE(gone.error);
  EXPECT_EQ(gone.error->failure, ftp_failure::unreachable) << gone.error->detail;
}

TEST(CurlFtpClientWithoutServer, AServerThatNeverAnswersTimesOut) {
  // A socket that listens but never accepts: the connection is made by the
  // system, and the greeting never comes.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the system choose a free one; getsockname below writes the chosen
  // port back into this structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);

  auto settings = settings_for(ntohs(address.sin_port));
  settings.connect_timeout = 1s;
  settings.stall_timeout = 1s;
  curl_ftp_client client;
  const auto start = std::chrono::steady_clock::now();
  const auto status = client.open(settings);
  ::close(fd);
  // The socket is already closed at this point, because a failed assertion would leave the test at
  // once.
  ASSERT_TRUE(status);
  EXPECT_EQ(status->failure, ftp_failure::timeout) << status->detail;
  // Far more than the one-second limits, so a slow machine passes, but a client that goes on
  // waiting does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(CurlFtpClientWithoutServer, AServerNameThatIsNoPlainNameIsNotContacted) {
  curl_ftp_client client;
  // None of these is a bare host: they carry a path, a login, nothing at all and a scheme. Each
  // must be refused as unreachable, and the detail must not contain the password.
  for (const std::string host : {"127.0.0.1/../x", "user:pw@127.0.0.1", "", "ftp://127.0.0.1"}) {
    auto settings = settings_for(21);
    settings.host = host;
    const auto status = client.open(settings);
    ASSERT_TRUE(status) << host;
    EXPECT_EQ(status->failure, ftp_failure::unreachable) << host;
    EXPECT_EQ(status->detail.find(password), std::string::npos);
  }
}

}  // namespace
}  // namespace balnex::platform
