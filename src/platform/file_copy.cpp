/*
 * Copies a file's bytes, syncs them to the disk and then gives the copy the source's modification
 * time; it also makes folders and syncs their entry in the folder above. System calls report
 * through errno, which fail() turns into a filesystem_error carrying the path concerned.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void sync_path(const fs::path& path, int flags, bool folder) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) fail("open", path, errno);
  // errno is read before close() can change it; EINVAL passes only for a folder.
  const int error = ::fsync(fd) == 0 || (folder && errno == EINVAL) ? 0 : errno;
  ::close(fd);
  if (error != 0) fail("sync", path, error);
}

}  // namespace

void copy_file_synced(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail("open", from, errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    fail("create", to, error);
  }
  // Whichever file refused is named: a full target drive is not a fault of
  // the program's own disk.
  auto give_up = [&](const char* what, const fs::path& path, int error) {
    ::close(in);
    ::close(out);
    fail(what, path, error);
  };
  char buffer[1 << 16];
  bool kernel_copy = true;
  for (;;) {
    if (kernel_copy) {
      // Null offsets make the kernel advance both files' own positions, so the read and write loop
      // can take over where this stopped. Each call asks for at most 1 GiB.
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
      if (n > 0) continue;
      if (n == 0) break;
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
        kernel_copy = false;  // another file system: by hand, from where it stopped
        continue;
      }
      give_up("copy", to, errno);
    }
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) give_up("read", from, errno);
    if (got == 0) break;
    // write() may take less than asked: if it takes 40000 of 65536 bytes, the next turn writes the
    // 25536 left.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) give_up("write", to, errno);
      done += put;
    }
  }
  if (::fsync(out) != 0) give_up("sync", to, errno);
  ::close(in);
  if (::close(out) != 0) fail("close", to, errno);
  // Set last, since a later write to the copy would give it a new time.
  fs::last_write_time(to, fs::last_write_time(from));
}

void sync_folder_entries(const fs::path& folder) {
  sync_path(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY, true);
}

bool make_folder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // create_directories() also answers false when the folder appeared in the meantime, so its
  // presence decides.
  if (!fs::create_directories(folder, ec) && !fs::is_directory(folder, ec)) return false;
  try {
    sync_folder_entries(folder.parent_path());
  } catch (const fs::filesystem_error&) {
    // The folder stands; only its entry may not survive a power cut.
  }
  return fs::is_directory(folder, ec);
}

}  // namespace balnex::platform
