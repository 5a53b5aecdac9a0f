/*
 * Runs pyftpdlib as a child process and reports it ready once it greets on its port. The
 * constructor first makes a certificate if TLS is wanted, then calls start up to three times;
 * start picks a port, forks, and polls with greets until the greeting, the child's exit or a
 * deadline. pid_ ties start and stop together: -1 means there is no child left to signal or reap.
 * The log beside the served folder collects the output of openssl and of the server, and is quoted
 * when either fails.
 */
#include "ftp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace balnex::platform::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

sockaddr_in local_address(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The server's greeting arrived on a fresh connection.
bool greets(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = local_address(port);
  bool ok = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // Without a receive limit, a listener that accepts but stays silent would hold up the polling
    // loop in start past its deadline.
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char answer[4] = {};
    // TCP may deliver the three digits in pieces, hence MSG_WAITALL. The fourth byte stays zero
    // and ends the string. 220 is FTP's ready reply, sent in plain text before any TLS begins, so
    // one check serves both kinds of server.
    ok = ::recv(fd, answer, 3, MSG_WAITALL) == 3 && std::string(answer) == "220";
  }
  ::close(fd);
  return ok;
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// pyftpdlib's own command line has no TLS; this is its TLS handler with
// one user who may list and read. Its data channel takes a client that
// starts the TLS handshake as soon as it connects (libcurl does, before
// sending RETR or NLST) for a client that hung up, and closes it; the
// channel here stays readable until its handshake is done.
constexpr const char* tls_server = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

class EagerHandshakeDTPHandler(TLS_DTPHandler):
    def readable(self):
        if self._ssl_requested and not self._ssl_established:
            return True
        return super().readable()

host, port, user, password, root, cert, key = sys.argv[1:8]
users = DummyAuthorizer()
users.add_user(user, password, root, perm="elr")
handler = TLS_FTPHandler
handler.certfile = cert
handler.keyfile = key
handler.tls_control_required = True
handler.tls_data_required = True
handler.authorizer = users
handler.dtp_handler = EagerHandshakeDTPHandler
FTPServer((host, int(port)), handler).serve_forever()
)";

void make_certificate(const fs::path& certificate, const fs::path& key, const fs::path& log) {
  // -nodes leaves the key without a passphrase, which the server would otherwise have to ask for.
  // The subjectAltName entry is needed because clients that connect by IP address look for that
  // address there.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                              " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key.string() +
                              "' -out '" + certificate.string() + "' >>'" + log.string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("openssl could not make the test certificate:\n" + read_all(log));
  }
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// never listens, so the number can be bound again as soon as it is closed, by this program or by
// another.
int free_local_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = local_address(0);
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free local port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

// Log, certificate and key lie next to the root, not inside it, so they don't turn up in the
// served listings. A root of /tmp/t/files gives /tmp/t/ftpd-files.log.
ftp_test_server::ftp_test_server(const fs::path& root, const std::string& user,
                                 const std::string& password, bool tls)
    : log_(root.parent_path() / ("ftpd-" + root.filename().string() + ".log")) {
  if (tls) {
    certificate_ = root.parent_path() / ("ftpd-" + root.filename().string() + ".crt");
    key_ = root.parent_path() / ("ftpd-" + root.filename().string() + ".key");
    make_certificate(certificate_, key_, log_);
  }
  // The free port may be taken between choosing and binding: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // When start returns false its child is already reaped and pid_ is -1, so the next attempt can
    // fork without losing track of a process.
    if (start(root, user, password)) return;
  }
  throw std::runtime_error("the FTP test server did not start:\n" + read_all(log_));
}

bool ftp_test_server::start(const fs::path& root, const std::string& user,
                            const std::string& password) {
  port_ = free_local_port();
  // A filled certificate_ selects the TLS script. With -c, Python puts "-c" itself into
  // sys.argv[0], so the seven values after the script are what it reads as argv[1:8]; their order
  // must match.
  std::vector<std::string> args =
      certificate_.empty()
          ? std::vector<std::string>{BALNEX_SYSTEM_PYTHON, "-m", "pyftpdlib", "-i", "127.0.0.1",
                                     "-p", std::to_string(port_), "-u", user, "-P", password,
                                     "-d", root.string()}
          : std::vector<std::string>{BALNEX_SYSTEM_PYTHON, "-c", tls_server, "127.0.0.1",
                                     std::to_string(port_), user, password, root.string(),
                                     certificate_.string(), key_.string()};
  // These pointers refer to the strings in args, which must stay unchanged until execv. Building
  // them before the fork spares the child from allocating memory.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + args[0]);
  if (pid_ == 0) {
    // The server ends with the test program, even when that one crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, its death signal would never come; a changed
    // parent id reveals that case.
    if (::getppid() != parent) ::_exit(127);
    const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (greets(port_)) return true;
    int status = 0;
    // The child ended before greeting, for example because its port was taken. It is reaped here,
    // so pid_ must be cleared, or stop would later signal a number the system may have given to
    // another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(50ms);
  }
  // The child is still running but did not greet within 15 seconds; it is ended before another
  // attempt.
  stop();
  return false;
}

void ftp_test_server::stop() {
  // Makes a second call harmless, as when a test calls stop and the destructor follows.
  if (pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // SIGTERM gets about five seconds (100 times 50 ms). After that SIGKILL ends the child, and the
  // blocking waitpid reaps it so that no zombie stays.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

ftp_test_server::~ftp_test_server() { stop(); }

}  // namespace balnex::platform::testing
