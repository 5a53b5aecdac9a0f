// ftp_client: a session with the update server, as the update window uses
// it: open (log in), change folder, list the names matching a pattern,
// download, close.
//
// What can go wrong on the way (a refused login, a missing folder or
// file, a server that does not answer) comes back as a value, ftp_error,
// never as an exception; calling anything but open on a closed session is
// a mistake of the caller and throws std::logic_error. The password goes
// to the server and nowhere else: no error text, record or log holds it.
// A download lands under its real name only when it is complete
// (atomic_file.h); a local folder or disk that refuses it is an ftp_error
// of kind `other` naming the target.
//
// curl_ftp_client (ftp_curl_client.h) is the real one, fake_ftp_client
// (ftp_fake_client.h) the double.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::platform {

enum class ftp_failure {
  login_denied,    // wrong user name or password (the server cannot tell which)
  folder_missing,  // no such folder, or the server refused to enter it
  file_missing,    // no such file in the current folder
  unreachable,     // no server at that name and port, or no network
  timeout,         // the server stopped answering
  no_tls,          // TLS is required and the server does not offer it, or
                   // its certificate is not trusted
  too_large,       // a download went beyond the size limit
  other,           // anything else; the detail says what
};

// A short English name of the failure, for diagnostics.
std::string_view to_text(ftp_failure failure);

struct ftp_error {
  ftp_failure failure = ftp_failure::other;
  std::string detail;  // the transport's own words, for diagnostics
};

// nullopt on success.
using ftp_status = std::optional<ftp_error>;

struct ftp_listing {
  std::vector<std::string> names;  // in the server's order
  ftp_status error;
};

// The password must not cross the network in the clear, so TLS is
// required unless an installation setting asks for plain FTP (and the user
// is then told).
enum class ftp_tls {
  off,           // plain FTP
  when_offered,  // encrypt login and data when the server offers TLS (its
                 // certificate is then checked), plain FTP otherwise
  required,      // refuse a server that does not offer TLS
};

struct ftp_settings {
  std::string host;  // a name or address, "[...]" around an IPv6 address
  int port = 21;
  std::string user;
  std::string password;
  bool passive = true;
  ftp_tls tls = ftp_tls::required;
  // Certificates to trust besides the system's (a file of PEM
  // certificates); empty: the system's only. The server's certificate is
  // always checked.
  std::filesystem::path ca_file;
  // A download larger than this ends with too_large and leaves the target
  // untouched.
  std::uint64_t size_limit = 256ull * 1024 * 1024;
  std::chrono::seconds connect_timeout{20};
  // A transfer or an answer that stalls this long ends with a timeout.
  std::chrono::seconds stall_timeout{60};
};

class ftp_client {
 public:
  virtual ~ftp_client() = default;

  // Logs in; the session's folder is then the one the server starts in.
  // Opening an open session closes it first.
  [[nodiscard]] virtual ftp_status open(const ftp_settings& settings) = 0;

  // Enters `folder`: relative to the current folder, or to the starting
  // folder when it begins with "/". On failure the folder stays as it was.
  [[nodiscard]] virtual ftp_status change_folder(std::string_view folder) = 0;

  // The names of the files of the current folder matching the wildcard
  // pattern (wildcard.h: '*', '?', letters without regard to case).
  [[nodiscard]] virtual ftp_listing list(std::string_view pattern) = 0;

  // Copies the file `remote_name` of the current folder to `target`,
  // through a temporary file of a unique name beside it, never beyond the
  // session's size limit: on success `target` holds the
  // whole file (replacing what was there), on failure it is untouched.
  [[nodiscard]] virtual ftp_status download(std::string_view remote_name,
                                            const std::filesystem::path& target) = 0;

  // Ends the session; closing a closed session does nothing.
  virtual void close() = 0;

  virtual bool is_open() const = 0;
};

}  // namespace balnex::platform
