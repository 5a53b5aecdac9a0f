#include "store/file/posix_lock_wait.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "store/file/vfs.h"

namespace balnex::store {

namespace {

// After the limit the timer keeps firing at this pace, until the wait has
// seen one of its signals.
constexpr std::chrono::milliseconds refire{5};

int wait_signal() { return SIGRTMIN + 6; }

extern "C" void on_wait_signal(int) {}

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int err) {
  throw store_error(path.string() + ": " + what + ": " + std::strerror(err));
}

// The answers of a file system that does not lock: no lock service (NFS
// without its lock manager: ENOLCK), locks not implemented (EOPNOTSUPP,
// ENOSYS), or open-file-description locks unknown to the kernel (EINVAL).
[[noreturn]] void fail_lock(const std::filesystem::path& path, int err) {
  if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL)
    throw lock_unsupported(path, std::string("lock: the file system gives no byte-range locks: ") +
                                     std::strerror(err));
  fail(path, "lock", err);
}

void install_handler(const std::filesystem::path& path) {
  static std::once_flag once;
  static int error = 0;  // an errno, or -1: the signal is someone else's
  std::call_once(once, [] {
    struct sigaction old {};
    if (::sigaction(wait_signal(), nullptr, &old) != 0) {
      error = errno;
      return;
    }
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) {
      error = -1;
      return;
    }
    struct sigaction sa {};
    sa.sa_handler = on_wait_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: the fcntl must return when it comes
    if (::sigaction(wait_signal(), &sa, nullptr) != 0) error = errno;
  });
  if (error == -1)
    throw store_error(path.string() +
                      ": lock: the signal the engine waits for locks with is used by other code");
  if (error != 0) fail(path, "lock: install the signal handler", error);
}

timespec to_timespec(std::chrono::nanoseconds d) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(d.count() / 1'000'000'000);
  t.tv_nsec = static_cast<long>(d.count() % 1'000'000'000);
  return t;
}

// The wait signal blocked in this thread for the life of the object; at
// the end a signal still pending is taken and the old mask comes back.
class signal_blocked {
 public:
  signal_blocked() {
    sigemptyset(&set_);
    sigaddset(&set_, wait_signal());
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~signal_blocked() {
    const timespec now{};
    while (sigtimedwait(&set_, nullptr, &now) == wait_signal()) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  signal_blocked(const signal_blocked&) = delete;
  signal_blocked& operator=(const signal_blocked&) = delete;

  void let_in() { pthread_sigmask(SIG_UNBLOCK, &set_, nullptr); }
  void keep_out() { pthread_sigmask(SIG_BLOCK, &set_, nullptr); }

 private:
  sigset_t set_;
  sigset_t old_;
};

// A timer that sends the wait signal to this thread at `limit`, and then
// every `refire`, until it is destroyed.
class wait_timer {
 public:
  wait_timer(std::chrono::milliseconds limit, const std::filesystem::path& path) {
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = wait_signal();
    ev._sigev_un._tid = ::gettid();  // sigev_notify_thread_id in the kernel's headers
    if (::timer_create(CLOCK_MONOTONIC, &ev, &id_) != 0) fail(path, "lock: create a timer", errno);
    itimerspec when{};
    when.it_value = to_timespec(limit);
    when.it_interval = to_timespec(refire);
    if (::timer_settime(id_, 0, &when, nullptr) != 0) {
      const int err = errno;
      ::timer_delete(id_);
      fail(path, "lock: set a timer", err);
    }
  }
  ~wait_timer() { ::timer_delete(id_); }
  wait_timer(const wait_timer&) = delete;
  wait_timer& operator=(const wait_timer&) = delete;

 private:
  timer_t id_{};
};

// One attempt: false when another open file holds a conflicting lock.
bool try_once(int fd, const struct flock& lock, const std::filesystem::path& path) {
  for (;;) {
    struct flock attempt = lock;
    if (::fcntl(fd, F_OFD_SETLK, &attempt) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    if (errno != EINTR) fail_lock(path, errno);
  }
}

}  // namespace

bool posix_lock_waiting(int fd, struct flock lock, std::chrono::milliseconds limit,
                        const std::filesystem::path& path) {
  // A free lock, the common case, costs one call.
  if (try_once(fd, lock, path)) return true;
  if (limit <= std::chrono::milliseconds::zero()) return false;

  install_handler(path);
  const auto until = std::chrono::steady_clock::now() + limit;
  signal_blocked blocked;  // made before the timer, so it outlives it
  wait_timer timer(limit, path);
  for (;;) {
    struct flock attempt = lock;
    blocked.let_in();
    const int rc = ::fcntl(fd, F_OFD_SETLKW, &attempt);
    const int err = errno;
    blocked.keep_out();
    if (rc == 0) return true;
    if (err != EINTR) fail_lock(path, err);
    // Another signal may have cut the wait short; only the limit ends it.
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

}  // namespace balnex::store
