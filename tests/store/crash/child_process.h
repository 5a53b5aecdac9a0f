// Child processes for the tests that run the engine in several real
// processes at once (kills at random moments, several desks): a fork with a
// pipe back to the parent, and fixed-size messages over it (a write of at
// most PIPE_BUF bytes is never split, so a child killed while writing
// leaves a whole message or none).
#pragma once

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace balnex::store::testing {

// Forks a child that runs `body` with the write end of a pipe to the
// parent; `body` never returns (it ends with _exit). Returns the child's
// pid, and the read end in `read_end`.
inline pid_t fork_child(int& read_end, const std::function<void(int)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(fds[0]);
    body(fds[1]);
    _exit(4);
  }
  ::close(fds[1]);
  read_end = fds[0];
  return child;
}

template <class Message>
void send(int fd, const Message& m) {
  static_assert(std::is_trivially_copyable_v<Message> && sizeof(Message) <= PIPE_BUF);
  if (::write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(3);
}

// The next whole message; false at the end of the pipe (the child is gone).
template <class Message>
bool receive(int fd, Message& m) {
  return ::read(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m);
}

// Whether a message is waiting, waiting up to `ms` milliseconds.
inline bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

}  // namespace balnex::store::testing
