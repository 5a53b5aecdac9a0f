/*
 * Reads a key from its file, or makes the file from random bytes when there is none.
 * load_or_create_secret_key tries to read first; create_new then writes a complete temporary file
 * and links it to the real name. If another program's link came first, the key drawn here is
 * dropped and the other's file is read through the same checks as any existing one.
 */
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

// The texts are the user's: the company form shows them as they are.
[[noreturn]] void fail(const std::string& text) { throw secret_key_error(text); }

// "A kulcsfájl <what>: <file> (<the system's reason>)".
[[noreturn]] void fail(const fs::path& file, const char* what, int error) {
  fail("A kulcsfájl " + std::string(what) + ": " + file.string() + " (" + std::strerror(error) +
       ")");
}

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
  // Gives the descriptor up and leaves -1 behind, so the destructor does not close it a second
  // time.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The mask drops the file type bits: a regular file's 0100644 prints as 0644.
std::string octal_mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Reads the key of an existing file; false when there is no such file.
bool load_existing(const fs::path& file, std::span<unsigned char, secret_key_size> key) {
  // The file is opened before it is examined, and fstat asks about the descriptor, so the checks
  // and the read concern the same file even if the name is changed in between.
  descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    fail(file, "nem nyitható meg", errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(file, "nem vizsgálható meg", errno);
  if (!S_ISREG(info.st_mode)) fail("A kulcsfájl nem közönséges fájl: " + file.string());
  // One bit for group or others is enough to refuse: 0640 fails, 0600 and 0400 pass.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    fail("A kulcsfájlt mások is olvashatják vagy írhatják, ezért a program nem használja:\n" +
         file.string() + " (jogosultság: " + octal_mode(info.st_mode) +
         ")\nÁllítsa be, hogy csak a tulajdonosa érhesse el: chmod 600 " + file.string());
  }
  if (info.st_size != static_cast<off_t>(secret_key_size)) {
    fail("A fájl nem kulcsfájl: " + file.string() + " (" + std::to_string(info.st_size) +
         " bájt a " + std::to_string(secret_key_size) + " helyett)");
  }
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd.get(), key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 means that the file ended early, after its size was checked; errno is not set
    // then, so EIO stands in.
    if (n <= 0) fail(file, "nem olvasható", n < 0 ? errno : EIO);
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The new name is an entry of the folder, so the folder is synced as well for the name to outlast
// a power cut.
void sync_folder(const fs::path& folder) {
  descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: some file systems refuse
}

// Writes a new key under a temporary name and links it to `file`. False
// when another program made `file` first.
bool create_new(const fs::path& file, std::span<unsigned char, secret_key_size> key) {
  // A bare file name has no parent, hence ".". The temporary file must share the folder because a
  // hard link cannot cross file systems.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the chosen name over the X's, so temp names the real file from here on.
  descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) fail(file, "nem hozható létre", errno);
  randombytes_buf(key.data(), key.size());

  auto give_up = [&](const char* what, int error) {
    ::close(fd.release());
    ::unlink(temp.c_str());
    fail(file, what, error);
  };
  // Access is narrowed before the first key byte is written.
  if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) give_up("hozzáférése nem korlátozható", errno);
  std::size_t put = 0;
  while (put < key.size()) {
    const ssize_t n = ::write(fd.get(), key.data() + put, key.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) give_up("nem írható", n < 0 ? errno : EIO);
    put += static_cast<std::size_t>(n);
  }
  // The content must be on disk before the real name exists, or a crash could leave that name on
  // an incomplete key.
  if (::fsync(fd.get()) != 0) give_up("nem írható", errno);
  // close can still report a failed write, so its result is checked here instead of being left to
  // the destructor.
  if (::close(fd.release()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(file, "nem írható", error);
  }

  const bool linked = ::link(temp.c_str(), file.c_str()) == 0;
  // Saved at once, since the unlink below may overwrite errno.
  const int link_error = errno;
  ::unlink(temp.c_str());
  if (!linked) {
    if (link_error == EEXIST) return false;
    fail(file, "nem hozható létre", link_error);
  }
  sync_folder(folder);
  return true;
}

}  // namespace

bool load_secret_key(const fs::path& file, std::span<unsigned char, secret_key_size> key) {
  // sodium_init returns 1 when it was already done, so only a negative result is a failure.
  // Creation also passes through here before it draws random bytes.
  if (sodium_init() < 0) fail("A titkosítás nem indítható el (libsodium).");
  return load_existing(file, key);
}

void load_or_create_secret_key(const fs::path& file,
                               std::span<unsigned char, secret_key_size> key) {
  if (load_secret_key(file, key)) return;
  if (create_new(file, key)) return;
  // This key belongs to no file; values sealed under it could not be opened later.
  sodium_memzero(key.data(), key.size());
  if (!load_existing(file, key)) fail("A kulcsfájl létrehozás közben eltűnt: " + file.string());
}

}  // namespace balnex::platform
