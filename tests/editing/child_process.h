// child_process: another user of the same folder, played by a forked
// child process that takes its locks, tells the parent it holds them, and
// keeps them until the parent has finished.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace balnex::editing::testing {

class child_holding {
 public:
  // Runs `hold` in the child; returns once it holds what it took. The
  // child must not touch the parent's windows. Throws when it failed.
  explicit child_holding(const std::function<void()>& hold) {
    if (::pipe(ready_) != 0 || ::pipe(done_) != 0) throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      char c = 'x';
      try {
        hold();
      } catch (...) {
        c = 'e';
      }
      if (::write(ready_[1], &c, 1) != 1) _exit(3);
      if (::read(done_[0], &c, 1) < 0) _exit(4);
      _exit(0);
    }
    char c = 0;
    if (::read(ready_[0], &c, 1) != 1 || c != 'x') {
      release();
      throw std::runtime_error("the child failed to take its locks");
    }
  }
  ~child_holding() { release(); }
  child_holding(const child_holding&) = delete;
  child_holding& operator=(const child_holding&) = delete;

  // Lets the child end (its locks go with it); true when it ended well.
  bool release() {
    if (child_ <= 0) return ok_;
    const char c = 'x';
    ok_ = ::write(done_[1], &c, 1) == 1;
    int status = 0;
    ::waitpid(child_, &status, 0);
    ok_ = ok_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = 0;
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) ::close(fd);
    return ok_;
  }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t child_ = 0;
  bool ok_ = false;
};

}  // namespace balnex::editing::testing
