// execopy: puts a downloaded program update in place.
//
//   execopy --varj PID --mappa FOLDER [--turelem SECONDS]
//
// The update window starts it just before the program ends, after the
// update's signature has verified. It waits for the program (PID) to end;
// a program still running after the grace time (60 s unless told) is
// asked with SIGTERM and, when that is not enough within 5 s, ended with
// SIGKILL. Then, in FOLDER, the program file balnex_24 is kept as
// balnex_24_regi for a way back, balnex_24_uj takes its place (one rename,
// so at no moment is there no program), and the new program is started in
// FOLDER without waiting for it. Exit codes: 0 done, 1 nothing to install,
// 2 wrong arguments, 3 the files could not be exchanged (the old program
// then stays in place).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool ended_within(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

void wait_for_program(pid_t pid, std::chrono::seconds grace) {
  if (pid <= 1 || ended_within(pid, grace)) return;
  ::kill(pid, SIGTERM);
  if (ended_within(pid, 5s)) return;
  ::kill(pid, SIGKILL);
  (void)ended_within(pid, 5s);
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The old program kept as balnex_24_regi: a second name for the same file
// when the file system allows it, a copy otherwise.
void keep_old(const fs::path& program, const fs::path& kept) {
  std::error_code ec;
  if (!fs::exists(program, ec)) return;
  fs::remove(kept, ec);
  fs::create_hard_link(program, kept, ec);
  if (ec) fs::copy_file(program, kept, fs::copy_options::overwrite_existing);
}

bool start(const fs::path& program, const fs::path& folder) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return true;
}

int usage() {
  std::fputs("execopy --varj PID --mappa FOLDER [--turelem SECONDS]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGHUP, SIG_IGN);  // the program's end must not end this one
  long pid = 0, grace = 60;
  fs::path folder;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    try {
      if (option == "--varj") pid = std::stol(argv[i + 1]);
      else if (option == "--mappa") folder = argv[i + 1];
      else if (option == "--turelem") grace = std::stol(argv[i + 1]);
      else return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }
  if (folder.empty() || argc % 2 == 0) return usage();

  wait_for_program(static_cast<pid_t>(pid), std::chrono::seconds(grace));

  const fs::path program = folder / "balnex_24";
  const fs::path update = folder / "balnex_24_uj";
  const fs::path kept = folder / "balnex_24_regi";
  std::error_code ec;
  if (!fs::is_regular_file(update, ec)) {
    std::fprintf(stderr, "execopy: nincs telepítendő frissítés (%s)\n", update.c_str());
    return 1;
  }
  try {
    keep_old(program, kept);
    fs::permissions(update, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::rename(update, program);  // replaces the old name at once
    sync_folder(folder);
  } catch (const fs::filesystem_error& failed) {
    std::fprintf(stderr, "execopy: a frissítés nem tehető a helyére: %s\n", failed.what());
    return 3;
  }
  if (!start(program, folder)) {
    std::fprintf(stderr, "execopy: az új program nem indult el: %s\n", std::strerror(errno));
  }
  return 0;
}
