// execopy, the program that puts a downloaded update in place, run as the
// update window leaves it: beside a program that is still running.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_folder.h"
#include "update_test_support.h"

namespace balnex::maintenance::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_file;

// The running program: a shell that, when told, also refuses SIGTERM.
// Reaped by a thread, as the desktop reaps the real program.
struct running_program {
  pid_t pid = -1;
  std::thread reaper;
  explicit running_program(bool refuses_term) {
    pid = ::fork();
    if (pid == 0) {
      const char* script = refuses_term ? "trap '' TERM; while :; do sleep 0.1; done"
                                        : "while :; do sleep 0.1; done";
      ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    reaper = std::thread([p = pid] {
      int status = 0;
      ::waitpid(p, &status, 0);
    });
  }
  ~running_program() {
    ::kill(pid, SIGKILL);
    reaper.join();
  }
};

bool appears(const fs::path& file) {
  for (int i = 0; i < 100 && !fs::exists(file); ++i) std::this_thread::sleep_for(50ms);
  return fs::exists(file);
}

TEST(UpdateExecopy, WaitsStopsTheProgramKeepsTheOldOneAndStartsTheNew) {
  for (const bool refuses_term : {false, true}) {
    balnex::testing::temp_folder folder;
    folder.file("balnex_24", "#!/bin/sh\necho regi\n");
    // The new program's mark is renamed into place, so that the test never
    // reads it between the shell making it and echo filling it.
    folder.file("balnex_24_uj",
                "#!/bin/sh\necho elindult > \"$PWD/elindult.tmp\" && "
                "mv \"$PWD/elindult.tmp\" \"$PWD/elindult\"\n");
    running_program program(refuses_term);
    const std::string command = std::string(BALNEX_EXECOPY) + " --varj " +
                                std::to_string(program.pid) + " --mappa '" +
                                folder.path().string() + "' --turelem 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << refuses_term;
    EXPECT_NE(::kill(program.pid, 0), 0) << "the old program has ended";
    EXPECT_EQ(read_file(folder.path() / "balnex_24_regi"), "#!/bin/sh\necho regi\n");
    EXPECT_FALSE(fs::exists(folder.path() / "balnex_24_uj"));
    EXPECT_TRUE(appears(folder.path() / "elindult")) << "the new program was started";
    EXPECT_EQ(read_file(folder.path() / "elindult"), "elindult\n");
  }
}

TEST(UpdateExecopy, WithoutADownloadedUpdateTheProgramStays) {
  balnex::testing::temp_folder folder;
  folder.file("balnex_24", "regi");
  const std::string command =
      std::string(BALNEX_EXECOPY) + " --varj 0 --mappa '" + folder.path().string() + "' 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_EQ(read_file(folder.path() / "balnex_24"), "regi");
  EXPECT_EQ(WEXITSTATUS(std::system((std::string(BALNEX_EXECOPY) + " 2>/dev/null").c_str())), 2);
}

}  // namespace
}  // namespace balnex::maintenance::update
