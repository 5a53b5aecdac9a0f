#include "platform/secret_key_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const fs::path& file, const std::string& what) {
  throw secret_key_error("key file " + file.string() + ": " + what);
}

std::string system_text(int error) { return std::strerror(error); }

// Closes the descriptor on every way out.
class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string octal_mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Reads the key of an existing file; false when there is no such file.
bool load_existing(const fs::path& file, std::span<unsigned char, secret_key_size> key) {
  descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    fail(file, "cannot be opened: " + system_text(errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(file, "cannot be examined: " + system_text(errno));
  if (!S_ISREG(info.st_mode)) fail(file, "is not a regular file");
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    fail(file, "may be read or written by others (permissions " + octal_mode(info.st_mode) +
                   "); it must be accessible by its owner only: chmod 600 " + file.string());
  }
  if (info.st_size != static_cast<off_t>(secret_key_size)) {
    fail(file, "is not a key file (" + std::to_string(info.st_size) + " bytes instead of " +
                   std::to_string(secret_key_size) + ")");
  }
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd.get(), key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(file, "cannot be read: " + system_text(n < 0 ? errno : EIO));
    got += static_cast<std::size_t>(n);
  }
  return true;
}

void sync_folder(const fs::path& folder) {
  descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: some file systems refuse
}

// Writes a new key under a temporary name and links it to `file`. False
// when another program made `file` first.
bool create_new(const fs::path& file, std::span<unsigned char, secret_key_size> key) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) fail(file, "cannot be created: " + system_text(errno));
  randombytes_buf(key.data(), key.size());

  auto give_up = [&](const std::string& what) {
    ::close(fd.release());
    ::unlink(temp.c_str());
    fail(file, what);
  };
  if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0)
    give_up("cannot be protected: " + system_text(errno));
  std::size_t put = 0;
  while (put < key.size()) {
    const ssize_t n = ::write(fd.get(), key.data() + put, key.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) give_up("cannot be written: " + system_text(n < 0 ? errno : EIO));
    put += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) give_up("cannot be written: " + system_text(errno));
  if (::close(fd.release()) != 0) {
    ::unlink(temp.c_str());
    fail(file, "cannot be written: " + system_text(errno));
  }

  const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
  const int link_error = errno;
  ::unlink(temp.c_str());
  if (!linked) {
    if (link_error == EEXIST) return false;
    fail(file, "cannot be created: " + system_text(link_error));
  }
  sync_folder(folder);
  return true;
}

}  // namespace

void load_or_create_secret_key(const fs::path& file,
                               std::span<unsigned char, secret_key_size> key) {
  if (sodium_init() < 0) throw secret_key_error("libsodium cannot be initialised");
  if (load_existing(file, key)) return;
  if (create_new(file, key)) return;
  sodium_memzero(key.data(), key.size());
  if (!load_existing(file, key)) fail(file, "disappeared while it was being created");
}

}  // namespace balnex::platform
