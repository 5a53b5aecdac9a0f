// The vfs of this machine: POSIX calls, open-file-description locks.
//
// Locks use F_OFD_SETLK rather than F_SETLK: classic POSIX record locks
// belong to the process and vanish when any descriptor of the file is
// closed, which would let a second open of a table silently drop the
// locks of the first. A lock waited for is posix_lock_wait.h's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "store/file/posix_lock_wait.h"
#include "store/file/share_mounts.h"
#include "store/file/vfs.h"

namespace balnex::store {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int err) {
  throw store_error(path.string() + ": " + what + ": " + std::strerror(err));
}

class posix_file final : public vfs_file {
 public:
  posix_file(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  ~posix_file() override { ::close(fd_); }
  posix_file(const posix_file&) = delete;
  posix_file& operator=(const posix_file&) = delete;

  std::size_t read_at(std::uint64_t offset, std::span<std::byte> buf) override {
    std::size_t done = 0;
    while (done < buf.size()) {
      ssize_t n =
          ::pread(fd_, buf.data() + done, buf.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(path_, "read", errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n =
          ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(path_, "write", errno);
      }
      done += static_cast<std::size_t>(n);
    }
  }

  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(path_, "stat", errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void truncate(std::uint64_t new_size) override {
    while (::ftruncate(fd_, static_cast<off_t>(new_size)) != 0) {
      if (errno != EINTR) fail(path_, "truncate", errno);
    }
  }

  void sync() override {
    // fdatasync also writes the size change, which is the only metadata
    // a reader of the file needs.
    while (::fdatasync(fd_) != 0) {
      if (errno != EINTR) fail(path_, "sync", errno);
    }
  }

  bool try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return posix_lock_waiting(fd_, lock_range(offset, length, exclusive),
                              std::chrono::milliseconds::zero(), path_);
  }

  bool lock_waiting(std::uint64_t offset, std::uint64_t length, bool exclusive,
                    std::chrono::milliseconds limit) override {
    return posix_lock_waiting(fd_, lock_range(offset, length, exclusive), limit, path_);
  }

  void unlock(std::uint64_t offset, std::uint64_t length) override {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno != EINTR) fail(path_, "unlock", errno);
    }
  }

 private:
  static struct flock lock_range(std::uint64_t offset, std::uint64_t length, bool exclusive) {
    struct flock fl {};
    fl.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    return fl;
  }

  int fd_;
  std::filesystem::path path_;
};

class posix_vfs_impl final : public vfs {
 public:
  std::unique_ptr<vfs_file> open(const std::filesystem::path& path, open_mode mode) override {
    int flags = (mode == open_mode::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    return open_with(path, flags, "open");
  }

  std::unique_ptr<vfs_file> create(const std::filesystem::path& path) override {
    return open_with(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, "create");
  }

  bool exists(const std::filesystem::path& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  void remove(const std::filesystem::path& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(path, "remove", errno);
  }

  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0)
      fail(from, ("rename to " + to.string()).c_str(), errno);
  }

  void sync_dir(const std::filesystem::path& folder) override {
    const auto dir = folder.empty() ? std::filesystem::path(".") : folder;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(dir, "open folder", errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // A file system that cannot sync a folder (some network shares) makes
    // its folder changes durable on the server as it does them.
    if (rc != 0 && err != EINVAL && err != EOPNOTSUPP) fail(dir, "sync folder", err);
  }

  std::int64_t mtime_ns(const std::filesystem::path& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  }

  std::vector<folder_entry> list_folder(const std::filesystem::path& folder) override {
    const auto dir = folder.empty() ? std::filesystem::path(".") : folder;
    std::vector<folder_entry> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
      if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return out;
      throw store_error(dir.string() + ": list folder: " + ec.message());
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (ec) throw store_error(dir.string() + ": list folder: " + ec.message());
      std::error_code kind_ec;
      out.push_back({it->path().filename().string(), it->is_directory(kind_ec)});
    }
    if (ec) throw store_error(dir.string() + ": list folder: " + ec.message());
    return out;
  }

  std::optional<std::string> sharing_problem(const std::filesystem::path& folder) override {
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return std::nullopt;  // not Linux: nothing known against the folder
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::error_code ec;
    const auto where = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ec);
    return mount_lock_problem(text, ec ? folder : where);
  }

 private:
  static int open_retrying(const std::filesystem::path& path, int flags) {
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
  }

  static std::unique_ptr<vfs_file> open_with(const std::filesystem::path& path, int flags,
                                             const char* what) {
    // The engine reads its files many times a second, and on most mounts
    // the first read after a write stamps the access time: a metadata write
    // that tells nobody anything. Only the file's owner may ask for none.
    int fd = open_retrying(path, flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = open_retrying(path, flags);
    if (fd < 0) fail(path, what, errno);
    return std::make_unique<posix_file>(fd, path);
  }
};

}  // namespace

vfs& posix_vfs() {
  static posix_vfs_impl instance;
  return instance;
}

}  // namespace balnex::store
