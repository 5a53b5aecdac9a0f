// A disk that fills up, for the tests of writers that must fail cleanly:
// while a file_size_limit lives, no regular file written by this process
// grows past the given size, and the write that would is refused with
// EFBIG (the signal the system sends with it is ignored meanwhile). Works
// for every user, root included, where taking write permission away does
// not. Header only, like temp_folder.h.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace balnex::testing {

class file_size_limit {
 public:
  explicit file_size_limit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &before_) != 0) throw std::runtime_error("getrlimit failed");
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before_;
    limited.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~file_size_limit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }
  file_size_limit(const file_size_limit&) = delete;
  file_size_limit& operator=(const file_size_limit&) = delete;

 private:
  rlimit before_{};
  void (*handler_)(int) = SIG_DFL;
};

}  // namespace balnex::testing
