// A real FTP server for one test: pyftpdlib of the system Python, serving
// a folder on 127.0.0.1 at a free port to one user. The constructor
// returns once the server greets; the destructor (or stop) ends it.
// With tls, the server makes itself a certificate for 127.0.0.1 (openssl
// req) and insists on TLS for login and data; ca_file() is then the
// certificate a client must trust.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace balnex::platform::testing {

class ftp_test_server {
 public:
  ftp_test_server(const std::filesystem::path& root, const std::string& user,
                  const std::string& password, bool tls = false);
  ~ftp_test_server();
  ftp_test_server(const ftp_test_server&) = delete;
  ftp_test_server& operator=(const ftp_test_server&) = delete;

  int port() const { return port_; }
  const std::filesystem::path& ca_file() const { return certificate_; }
  void stop();

 private:
  bool start(const std::filesystem::path& root, const std::string& user,
             const std::string& password);
  pid_t pid_ = -1;
  int port_ = 0;
  std::filesystem::path log_;
  std::filesystem::path certificate_, key_;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
int free_local_port();

}  // namespace balnex::platform::testing
