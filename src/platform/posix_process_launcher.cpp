/*
 * Starts programs with posix_spawn and collects their exit codes with waitpid. run builds the
 * argument vector, spawns the child, then either blocks until it ends or files its pid in
 * children_ with no code yet. wait_for and stop look the pid up there, and whichever call reaps
 * the child stores the code in that map, because the system hands out an ended child's status only
 * once.
 */
#include "platform/posix_process_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace balnex::platform {

namespace {

// A normal exit gives the program's own code; a death by signal gives 128 plus the signal, so
// SIGTERM (15) becomes 143.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Blocking or polling waitpid that survives signals; the exit code, or
// nullopt when (polling) the child still runs.
std::optional<int> wait_child(pid_t pid, bool block) {
  int status = 0;
  for (;;) {
    const pid_t got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    if (got == pid) return exit_code_of(status);
    // Only WNOHANG makes waitpid return 0, so a blocking call does not come out here.
    if (got == 0) return std::nullopt;
    // A wait interrupted by a signal is asked again; other errors, such as ECHILD for a child
    // already reaped, are thrown.
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
}

// Owns the list of steps the child takes before the program runs. Copying is off because two
// owners would destroy the same object. The posix_spawn family returns its error number instead of
// setting errno, hence rc in the exceptions.
class spawn_actions {
 public:
  spawn_actions() {
    if (const int rc = ::posix_spawn_file_actions_init(&actions_); rc != 0) {
      throw std::system_error(rc, std::generic_category(), "posix_spawn_file_actions_init");
    }
  }
  ~spawn_actions() { ::posix_spawn_file_actions_destroy(&actions_); }
  spawn_actions(const spawn_actions&) = delete;
  spawn_actions& operator=(const spawn_actions&) = delete;

  void change_folder(const std::filesystem::path& folder) {
    // The folder change happens in the child, so the launcher's own working folder stays as it is.
    if (const int rc = ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()); rc != 0) {
      throw std::system_error(rc, std::generic_category(), "posix_spawn_file_actions_addchdir_np");
    }
  }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// Owned like spawn_actions; left untouched, the attributes keep the child in the launcher's
// process group.
class spawn_attributes {
 public:
  spawn_attributes() {
    if (const int rc = ::posix_spawnattr_init(&attributes_); rc != 0) {
      throw std::system_error(rc, std::generic_category(), "posix_spawnattr_init");
    }
  }
  ~spawn_attributes() { ::posix_spawnattr_destroy(&attributes_); }
  spawn_attributes(const spawn_attributes&) = delete;
  spawn_attributes& operator=(const spawn_attributes&) = delete;

  // The child leads a new process group, numbered as the child itself.
  void own_process_group() {
    ::posix_spawnattr_setpgroup(&attributes_, 0);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP);
  }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

}  // namespace

launch_result posix_process_launcher::run(const command_line& command, window_style, bool wait) {
  reap_finished();

  launch_result result;
  std::string program = command.program.string();
  // A relative path is taken from our folder, not from the working folder
  // that the child changes into first.
  if (program.find('/') != std::string::npos && command.program.is_relative()) {
    program = std::filesystem::absolute(command.program).string();
  }
  if (program.empty()) {
    result.error = "no program given";
    return result;
  }
  std::vector<std::string> words;
  words.reserve(command.arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must stay unchanged until the spawn call has
  // returned.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  spawn_actions actions;
  if (!command.working_folder.empty()) actions.change_folder(command.working_folder);

  spawn_attributes attributes;
  // stop signals a whole group, which needs this separate one; a child that is waited for stays in
  // ours.
  if (!wait) attributes.own_process_group();

  pid_t pid = 0;
  const bool search_path = program.find('/') == std::string::npos;
  const int rc = search_path ? ::posix_spawnp(&pid, program.c_str(), actions.get(),
                                              attributes.get(), argv.data(), environ)
                             : ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(),
                                             argv.data(), environ);
  // A failed launch is reported in the result, not thrown, and started stays false.
  if (rc != 0) {
    result.error = program + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;
  if (wait) {
    result.exit_code = wait_child(pid, true);
  } else {
    result.id = pid;
    children_.emplace(pid, std::nullopt);
  }
  return result;
}

std::optional<int> posix_process_launcher::wait_for(process_id id,
                                                    std::chrono::milliseconds limit) {
  const auto child = children_.find(static_cast<pid_t>(id));
  if (child == children_.end()) throw std::invalid_argument("not a program this launcher started");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // A stored code is not asked for again, as a second waitpid would fail. The poll comes before
    // the deadline check, so a limit of 0 still checks once; a limit of 50 ms polls at about 0,
    // 20, 40 and 60 ms.
    if (!child->second) child->second = wait_child(child->first, false);
    if (child->second || std::chrono::steady_clock::now() >= deadline) return child->second;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool posix_process_launcher::stop(process_id id) {
  const auto child = children_.find(static_cast<pid_t>(id));
  if (child == children_.end()) throw std::invalid_argument("not a program this launcher started");
  // Polling first matters: a child not yet reaped keeps its pid, so the number cannot meanwhile
  // belong to another process.
  if (!child->second) child->second = wait_child(child->first, false);
  if (child->second) return false;
  // The whole group: a writer script's own burner process goes with it.
  ::kill(-child->first, SIGTERM);
  // True says that the child still ran when polled, not that it has ended; a later call collects
  // its code.
  return true;
}

void posix_process_launcher::reap_finished() {
  for (auto& [pid, code] : children_) {
    if (!code) code = wait_child(pid, false);
  }
}

}  // namespace balnex::platform
