// posix_lock_wait: an open-file-description lock waited for in the
// kernel's queue of waiters (F_OFD_SETLKW), with a time limit.
//
// The kernel's wait has no limit of its own, so a timer interrupts it: a
// POSIX timer sends a real-time signal to the waiting thread alone
// (SIGEV_THREAD_ID), whose handler does nothing and is installed without
// SA_RESTART, so that the fcntl returns EINTR; an interrupted fcntl has
// taken no lock. The timer fires first at the limit and then every few
// milliseconds, so a signal that lands just before the fcntl starts to
// wait is followed by another. The signal is blocked in the thread except
// around the fcntl, and after the wait the timer is deleted and a signal
// still pending is taken, so that none reaches other code.
//
// The signal is SIGRTMIN + 6, which the program uses for nothing else;
// the first wait installs its handler and throws store_error when
// something else has claimed the signal.
#pragma once

#include <fcntl.h>

#include <chrono>
#include <filesystem>

namespace balnex::store {

// Takes `lock` (a F_WRLCK or F_RDLCK range) on `fd`, waiting up to
// `limit`; false when the limit passed first. Throws store_error, naming
// `path`, when the system refuses for another reason.
bool posix_lock_waiting(int fd, struct flock lock, std::chrono::milliseconds limit,
                        const std::filesystem::path& path);

}  // namespace balnex::store
