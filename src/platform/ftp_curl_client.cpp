/*
 * Runs each FTP operation as one blocking libcurl request on a handle the session keeps, so that
 * requests can share a connection. open() builds a session and stores it only once the login
 * succeeded; change_folder(), list() and download() require it and go through session::perform(),
 * which sets the options anew and turns a failure into an ftp_error. The current folder is kept
 * here as a list of names, from which each later request's path is built. Received bytes go
 * through callbacks, to a string for a listing and to an atomic_file for a download.
 */
#include "platform/ftp_curl_client.h"

#include <curl/curl.h>
#include <sodium.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/ftp_url.h"
#include "platform/wildcard.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

// A listing larger than this is no folder of an update server.
constexpr std::size_t listing_limit = 8 * 1024 * 1024;

// The result is kept, so after a failed initialisation every later call throws again instead of
// going on with an unusable library. call_once keeps two threads from initialising at the same
// time.
void global_init() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK) {
    throw std::runtime_error(std::string("libcurl cannot be initialised: ") +
                             curl_easy_strerror(result));
  }
}

// curl_easy_setopt() is variadic and reads the value as the type the option expects, so numbers
// must arrive as long: callers write 1L, not 1.
template <typename T>
void set(CURL* handle, CURLoption option, T value) {
  const CURLcode result = curl_easy_setopt(handle, option, value);
  if (result != CURLE_OK) {
    throw std::runtime_error(std::string("libcurl refused an FTP option: ") +
                             curl_easy_strerror(result));
  }
}

// Zeroed before clear(), which need not touch the characters themselves; sodium_memzero() is not
// optimised away as a plain memset could be.
void wipe(std::string& secret) {
  sodium_memzero(secret.data(), secret.size());
  secret.clear();
}

// Every occurrence of `secret` in `text` replaced, so that no error text
// can carry the password even if a server or libcurl echoes it.
std::string scrubbed(std::string text, const std::string& secret) {
  // An empty secret would match at every position and the loop would never end.
  if (secret.empty()) return text;
  // The search goes on behind the three stars. With the secret "*", "a*b" becomes "a***b" and the
  // next search starts at 4, past the stars just put in.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

ftp_failure failure_of(CURLcode code) {
  switch (code) {
    case CURLE_LOGIN_DENIED:
      return ftp_failure::login_denied;
    case CURLE_REMOTE_ACCESS_DENIED:
      return ftp_failure::folder_missing;
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return ftp_failure::file_missing;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ftp_failure::unreachable;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return ftp_failure::no_tls;
    case CURLE_FILESIZE_EXCEEDED:
      return ftp_failure::too_large;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return ftp_failure::timeout;
    // CURLE_WRITE_ERROR lands here, the code a callback's refusal gives; download() then corrects
    // the kind or the detail from its sink.
    default:
      return ftp_failure::other;
  }
}

std::size_t append_to_text(char* data, std::size_t size, std::size_t count, void* text) {
  auto& out = *static_cast<std::string*>(text);
  const std::size_t bytes = size * count;
  if (out.size() + bytes > listing_limit) return 0;  // ends the transfer with a write error
  out.append(data, bytes);
  return bytes;
}

// The file a download goes to, and why the disk refused it: no exception
// may cross libcurl, so a refusal ends the transfer with a write error and
// is told afterwards.
struct download_sink {
  atomic_file& file;
  std::uint64_t limit;
  std::uint64_t written = 0;
  bool too_large = false;
  std::optional<std::string> refused;
};

std::size_t write_to_file(char* data, std::size_t size, std::size_t count, void* sink) {
  auto& to = *static_cast<download_sink*>(sink);
  // The server's announced size is checked by libcurl too; this holds
  // against a server that announces none or sends more than it said.
  if (to.written + size * count > to.limit) {
    // A download of exactly the limit passes: with a limit of 100 and 90 bytes written, 10 more
    // are taken and 11 are refused.
    to.too_large = true;
    return 0;
  }
  to.written += size * count;
  try {
    to.file.write({data, size * count});
    return size * count;
  } catch (const std::system_error& refused) {
    to.refused = refused.what();
    return 0;
  }
}

// The names of an NLST answer: one a line; some servers put the folder
// before each name, which is dropped.
std::vector<std::string> names_matching(std::string_view answer, std::string_view pattern) {
  // With the pattern "*.zip", the lines "pub/a.zip" and "b.txt" give just "a.zip". A last line
  // without a newline still counts.
  std::vector<std::string> names;
  while (!answer.empty()) {
    const std::size_t end = answer.find('\n');
    std::string_view line = answer.substr(0, end);
    answer.remove_prefix(end == std::string_view::npos ? answer.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const std::size_t slash = line.rfind('/'); slash != std::string_view::npos) {
      line.remove_prefix(slash + 1);
    }
    if (line.empty() || line == "." || line == "..") continue;
    if (matches_wildcard(line, pattern)) names.emplace_back(line);
  }
  return names;
}

}  // namespace

// Owns the libcurl handle and a copy of the settings with the password. It cannot be copied,
// because the handle must be cleaned up once and holds the address of error_text.
struct curl_ftp_client::session {
  CURL* handle = nullptr;
  ftp_settings settings;
  std::string server;               // "ftp://host:port"
  std::vector<std::string> folder;  // from the starting folder
  char error_text[CURL_ERROR_SIZE] = {};

  session() = default;
  session(const session&) = delete;
  session& operator=(const session&) = delete;
  ~session() {
    if (handle != nullptr) curl_easy_cleanup(handle);  // says QUIT to the server
    wipe(settings.password);
  }

  ftp_error error(CURLcode code) const {
    std::string detail = curl_easy_strerror(code);
    if (error_text[0] != '\0') detail += std::string(": ") + error_text;
    long answer = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer) == CURLE_OK && answer != 0) {
      detail += " (server answered " + std::to_string(answer) + ")";
    }
    // The detail may quote the server, so the password is taken out at the end, over the whole
    // text.
    return {failure_of(code), scrubbed(std::move(detail), settings.password)};
  }

  // Runs one request for `path` (ftp_url_path), with the options every
  // request shares and those `configure` adds.
  template <typename Configure>
  ftp_status perform(const std::string& path, Configure configure) {
    // Also drops the previous request's callbacks and their data, which pointed at locals of
    // list() or download() that are gone by now.
    curl_easy_reset(handle);  // keeps the open connection
    // libcurl need not fill the buffer on an error, so an old message could otherwise be told with
    // a new failure.
    error_text[0] = '\0';
    const std::string url = server + path;
    set(handle, CURLOPT_URL, url.c_str());
    set(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    set(handle, CURLOPT_USERNAME, settings.user.c_str());
    set(handle, CURLOPT_PASSWORD, settings.password.c_str());
    set(handle, CURLOPT_ERRORBUFFER, error_text);
    set(handle, CURLOPT_NOSIGNAL, 1L);
    set(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connect_timeout.count()));
    set(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(settings.stall_timeout.count()));
    set(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stall_timeout.count()));
    if (!settings.passive) set(handle, CURLOPT_FTPPORT, "-");
    // With CURLUSESSL_ALL a server without TLS fails the request, which failure_of() reports as
    // no_tls; CURLUSESSL_TRY goes on in the clear.
    const long tls = settings.tls == ftp_tls::off            ? CURLUSESSL_NONE
                     : settings.tls == ftp_tls::when_offered ? CURLUSESSL_TRY
                                                             : CURLUSESSL_ALL;
    set(handle, CURLOPT_USE_SSL, tls);
    if (!settings.ca_file.empty()) set(handle, CURLOPT_CAINFO, settings.ca_file.c_str());
    // Comes last, so that a request's own options can override the shared ones.
    configure(handle);
    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK) return std::nullopt;
    return error(result);
  }
};

curl_ftp_client::curl_ftp_client() { global_init(); }

curl_ftp_client::~curl_ftp_client() = default;

bool curl_ftp_client::is_open() const { return session_ != nullptr; }

void curl_ftp_client::require_open(const char* operation) const {
  if (!session_) throw std::logic_error(std::string("FTP ") + operation + " without a session");
}

ftp_status curl_ftp_client::open(const ftp_settings& settings) {
  close();
  auto fresh = std::make_unique<session>();
  fresh->settings = settings;
  const auto server = ftp_server_url(settings.host, settings.port);
  if (!server) {
    return ftp_error{ftp_failure::unreachable, "not a server name or port: \"" + settings.host +
                                                   "\" " + std::to_string(settings.port)};
  }
  fresh->server = *server;
  fresh->handle = curl_easy_init();
  if (fresh->handle == nullptr) throw std::runtime_error("libcurl cannot make a handle");
  // A request without a transfer for the starting folder: connects and logs in.
  if (auto error = fresh->perform("/", [](CURL* h) { set(h, CURLOPT_NOBODY, 1L); })) {
    return error;
  }
  // Only the pointer moves; the session keeps its address, and with it the error_text the handle
  // refers to.
  session_ = std::move(fresh);
  return std::nullopt;
}

ftp_status curl_ftp_client::change_folder(std::string_view folder) {
  require_open("change folder");
  // Worked out as a separate value and stored only when the server accepted it, so a refused
  // folder leaves the current one as it was.
  auto wanted = ftp_enter(session_->folder, folder);
  if (auto error =
          session_->perform(ftp_url_path(wanted), [](CURL* h) { set(h, CURLOPT_NOBODY, 1L); })) {
    return error;
  }
  session_->folder = std::move(wanted);
  return std::nullopt;
}

ftp_listing curl_ftp_client::list(std::string_view pattern) {
  require_open("list");
  std::string answer;
  ftp_listing listing;
  listing.error = session_->perform(ftp_url_path(session_->folder), [&answer](CURL* h) {
    set(h, CURLOPT_DIRLISTONLY, 1L);  // NLST: names only
    set(h, CURLOPT_WRITEFUNCTION, append_to_text);
    set(h, CURLOPT_WRITEDATA, static_cast<void*>(&answer));
  });
  // A listing cut off halfway gives no names, only the error.
  if (!listing.error) listing.names = names_matching(answer, pattern);
  return listing;
}

ftp_status curl_ftp_client::download(std::string_view remote_name, const fs::path& target) {
  require_open("download");
  const std::size_t slash = remote_name.rfind('/');
  const std::string_view file_name =
      slash == std::string_view::npos ? remote_name : remote_name.substr(slash + 1);
  if (file_name.empty() || file_name == "." || file_name == "..") {
    return ftp_error{ftp_failure::file_missing,
                     "no file name in \"" + std::string(remote_name) + "\""};
  }
  // A path in the name counts for this request only: "pub/v2/a.zip" looks for a.zip in pub/v2
  // below the current folder, and session_->folder does not change.
  const auto folder = slash == std::string_view::npos
                          ? session_->folder
                          : ftp_enter(session_->folder, remote_name.substr(0, slash));

  // Made before the request, so a target that refuses the file is told without asking the server.
  // The optional lets the file outlive the try block.
  std::optional<atomic_file> file;
  try {
    file.emplace(target, 0666);
  } catch (const std::system_error& refused) {
    return ftp_error{ftp_failure::other, refused.what()};
  }
  const std::uint64_t limit = session_->settings.size_limit;
  download_sink sink{*file, limit, 0, false, std::nullopt};
  if (auto error = session_->perform(ftp_url_path(folder, file_name), [&sink, limit](CURL* h) {
        set(h, CURLOPT_WRITEFUNCTION, write_to_file);
        set(h, CURLOPT_WRITEDATA, static_cast<void*>(&sink));
        set(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
      })) {
    if (sink.refused) error->detail = *sink.refused;  // the local disk, not the server
    if (sink.too_large) {
      error->failure = ftp_failure::too_large;
      error->detail = "\"" + std::string(remote_name) + "\" is larger than " +
                      std::to_string(limit) + " bytes";
    }
    // The file is left uncommitted, so the target stays as it was.
    return error;
  }
  try {
    file->commit();
  } catch (const std::system_error& refused) {
    return ftp_error{ftp_failure::other, refused.what()};
  }
  return std::nullopt;
}

// The session's destructor ends the connection and wipes the password.
void curl_ftp_client::close() { session_.reset(); }

}  // namespace balnex::platform
