/*
 * Checks the three steps that turn settings into an FTP address: the server part, the list of
 * folders entered so far, and the encoded path. A bad host or port yields no address, while odd
 * folder and file names are accepted and percent-encoded.
 */
#include "platform/ftp_url.h"

#include <gtest/gtest.h>

namespace balnex::platform {
namespace {

using names = std::vector<std::string>;

TEST(FtpUrl, OnlyPlainServerNamesAndPortsMakeAnAddress) {
  EXPECT_EQ(ftp_server_url("ftp.example.hu", 21), "ftp://ftp.example.hu:21");
  EXPECT_EQ(ftp_server_url("127.0.0.1", 2121), "ftp://127.0.0.1:2121");
  EXPECT_EQ(ftp_server_url("[::1]", 21), "ftp://[::1]:21");
  EXPECT_EQ(ftp_server_url("Update_Server-2", 65535), "ftp://Update_Server-2:65535");
  // These hosts are refused, not encoded, since they would shift the meaning of the address:
  // "host:21" would bring a second port, "user@host" a login.
  for (const std::string_view host : {"", "ftp://host", "host/path", "user@host", "user:pw@host",
                                      "host:21", "host name", "host\r\nQUIT", "-host", "[::1",
                                      "[fe80::1%eth0]", "szerver.hu?x", "szerver#x", "gyógy.hu"}) {
    EXPECT_EQ(ftp_server_url(host, 21), std::nullopt) << host;
  }
  EXPECT_EQ(ftp_server_url("host", 0), std::nullopt);
  EXPECT_EQ(ftp_server_url("host", 65536), std::nullopt);
}

TEST(FtpUrl, FoldersAreEnteredBelowTheCurrentOneOrFromTheStart) {
  EXPECT_EQ(ftp_enter({}, "LETBALNEX"), names{"LETBALNEX"});
  EXPECT_EQ(ftp_enter({"a"}, "b/c/"), (names{"a", "b", "c"}));
  // The leading slash drops "a"; the empty part and "." vanish, leaving b and c.
  EXPECT_EQ(ftp_enter({"a"}, "/b//./c"), (names{"b", "c"}));
  EXPECT_EQ(ftp_enter({"a"}, "/"), names{});
  EXPECT_EQ(ftp_enter({"a"}, ""), names{"a"});
  EXPECT_EQ(ftp_enter({"a"}, ".."), (names{"a", ".."})) << "the server decides what .. means";
}

TEST(FtpUrl, NamesAreEncodedSoThatNoneChangesTheRequest) {
  EXPECT_EQ(ftp_url_path({}), "/");
  EXPECT_EQ(ftp_url_path({"LETBALNEX"}, "balnex_240412.exe"), "/LETBALNEX/balnex_240412.exe");
  // "ő" is two bytes in UTF-8, C5 91, and each is encoded. Without a file name the path ends in a
  // slash.
  EXPECT_EQ(ftp_url_path({"a b", "ő"}), "/a%20b/%C5%91/");
  EXPECT_EQ(ftp_url_path({}, "x?y#z%;type=a\r\nDELE y"), "/x%3Fy%23z%25%3Btype%3Da%0D%0ADELE%20y");
}

}  // namespace
}  // namespace balnex::platform
