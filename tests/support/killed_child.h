// killed_child: a piece of work run in a forked child process that is
// killed (SIGKILL) after a delay, for the tests that prove a piece of work
// leaves its files whole or untouched whenever the program dies. Header
// only, like temp_folder.h.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace balnex::testing {

// How many random rounds a kill loop runs: `short_rounds` in an ordinary
// run, `full_rounds` with BALNEX_FULL_TESTS=1.
inline int kill_rounds(int short_rounds, int full_rounds) {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  return full && std::string(full) == "1" ? full_rounds : short_rounds;
}

// Runs `child` (which must end with _exit: 0 for success) in a process
// killed after `delay` (never when negative); returns whether the child
// was killed rather than ending by itself. Throws when it ended with
// another code than 0.
template <class Child>
bool run_killed_child(Child&& child, std::chrono::microseconds delay) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) child();
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    throw std::runtime_error("the child failed with " + std::to_string(WEXITSTATUS(status)));
  return WIFSIGNALED(status);
}

}  // namespace balnex::testing
