// The vfs of this machine: POSIX calls, open-file-description locks.
//
// Locks use F_OFD_SETLK rather than F_SETLK: classic POSIX record locks
// belong to the process and vanish when any descriptor of the file is
// closed, which would let a second open of a table silently drop the
// locks of the first.
//
// A wait for a lock (lock_waiting) sleeps in the kernel's queue in
// F_OFD_SETLKW, woken when the holder lets go. Its time limit is a timer of
// the waiting thread that sends wake_signal(), whose handler does nothing
// and is installed without SA_RESTART, so that the wait returns EINTR; the
// timer goes on ticking after the limit, in case its first tick came just
// before the wait began.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "store/file/vfs.h"

namespace balnex::store {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int err) {
  throw store_error(path.string() + ": " + what + ": " + std::strerror(err));
}

int wake_signal() {
  static const int sig = [] {
    const int s = SIGRTMIN + 4;
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(s, &action, nullptr);
    return s;
  }();
  return sig;
}

struct flock lock_request(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  return fl;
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
    struct flock fl = lock_request(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EACCES) return false;
      fail(path_, "lock", errno);
    }
    return true;
  }

  bool lock_waiting(std::uint64_t offset, std::uint64_t length, bool exclusive,
                    std::chrono::milliseconds limit) override {
    if (try_lock(offset, length, exclusive)) return true;
    if (limit <= std::chrono::milliseconds::zero()) return false;
    const int sig = wake_signal();
    sigset_t wake, before;
    sigemptyset(&wake);
    sigaddset(&wake, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &wake, &before);
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = sig;
    event._sigev_un._tid = ::gettid();  // glibc 2.36 names it only so
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
      const int err = errno;
      ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
      fail(path_, "lock (timer)", err);
    }
    const auto ms = limit.count();
    struct itimerspec when {};
    when.it_value = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    when.it_interval = {0, 5'000'000};
    ::timer_settime(timer, 0, &when, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    struct flock fl = lock_request(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    bool got = false;
    int err = 0;
    for (;;) {
      if (::fcntl(fd_, F_OFD_SETLKW, &fl) == 0) {
        got = true;
        break;
      }
      if (errno != EINTR) {
        err = errno;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
    ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (err != 0) fail(path_, "lock", err);
    return got;
  }

  void unlock(std::uint64_t offset, std::uint64_t length) override {
    struct flock fl = lock_request(F_UNLCK, offset, length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno != EINTR) fail(path_, "unlock", errno);
    }
  }

 private:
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
    if (rc != 0) fail(dir, "sync folder", err);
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
      if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return out;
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

 private:
  static std::unique_ptr<vfs_file> open_with(const std::filesystem::path& path, int flags,
                                             const char* what) {
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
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
