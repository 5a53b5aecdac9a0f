#include "platform/posix_process_launcher.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/explorercmd.h"
#include "platform/recording_document_opener.h"
#include "platform/recording_process_launcher.h"
#include "platform/xdg_document_opener.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PosixProcessLauncher, WaitsAndReportsTheExitCode) {
  posix_process_launcher launcher;
  const auto ok = launcher.run({"/bin/true", {}}, window_style::normal, true);
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exit_code, 0);

  const auto three = launcher.run({"/bin/sh", {"-c", "exit 3"}}, window_style::maximised, true);
  EXPECT_TRUE(three.started);
  EXPECT_EQ(three.exit_code, 3);

  // $$ is the shell's own process id, so it kills itself. Death by a signal is reported as 128
  // plus its number, here 137, as shells do.
  const auto killed = launcher.run({"/bin/sh", {"-c", "kill -9 $$"}}, window_style::hidden, true);
  EXPECT_EQ(killed.exit_code, 128 + 9);

  // A name without a slash is looked up in PATH.
  const auto by_path = launcher.run({"true", {}}, window_style::normal, true);
  EXPECT_EQ(by_path.exit_code, 0);
}

TEST(PosixProcessLauncher, AMissingProgramDoesNotStart) {
  posix_process_launcher launcher;
  // A program that can't be executed must show up as not started, with no exit code, and not as a
  // child that ran and failed.
  const auto missing =
      launcher.run({"/nonexistent/createcd", {"-r:E"}}, window_style::minimised, true);
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.exit_code);
  EXPECT_NE(missing.error.find("/nonexistent/createcd"), std::string::npos);
}

TEST(PosixProcessLauncher, ArgumentsReachTheProgramUntouchedByAnyShell) {
  testing::temp_folder folder;
  posix_process_launcher launcher;
  // A shell would act on nearly every part of this: the semicolon, both forms of command
  // substitution, the quotes and the star.
  const std::string tricky = "a b; touch injected $(touch injected2) `touch injected3` \"q\" *";
  // After -c and its script, "sh" becomes $0, so the tricky text arrives as $1. The script also
  // writes its working folder, which proves that the third field of the command was applied.
  const auto result =
      launcher.run({"/bin/sh",
                    {"-c", "printf '%s|%s' \"$1\" \"$(pwd)\" > out.txt", "sh", tricky},
                    folder.path()},
                   window_style::normal, true);
  ASSERT_EQ(result.exit_code, 0);
  // canonical resolves symbolic links in the temporary folder's path, which could otherwise differ
  // from what pwd prints.
  EXPECT_EQ(read_file(folder.path() / "out.txt"),
            tricky + "|" + fs::canonical(folder.path()).string());
  EXPECT_FALSE(fs::exists(folder.path() / "injected"));
  EXPECT_FALSE(fs::exists(folder.path() / "injected2"));
  EXPECT_FALSE(fs::exists(folder.path() / "injected3"));
}

TEST(PosixProcessLauncher, WithoutWaitingTheEndCanBeAwaitedLater) {
  posix_process_launcher launcher;
  const auto slow =
      launcher.run({"/bin/sh", {"-c", "sleep 0.3; exit 7"}}, window_style::normal, false);
  ASSERT_TRUE(slow.started);
  EXPECT_FALSE(slow.exit_code);
  EXPECT_NE(slow.id, 0);
  // A zero timeout only asks: an empty answer means the program has not ended yet.
  EXPECT_FALSE(launcher.wait_for(slow.id, 0ms));  // still running
  EXPECT_EQ(launcher.wait_for(slow.id, 5000ms), 7);

  const auto quick = launcher.run({"/bin/sh", {"-c", "exit 5"}}, window_style::normal, false);
  ASSERT_TRUE(quick.started);
  // A later run reaps the ended program; its exit code is kept.
  std::this_thread::sleep_for(100ms);
  (void)launcher.run({"/bin/true", {}}, window_style::normal, true);
  EXPECT_EQ(launcher.wait_for(quick.id, 0ms), 5);

  // An id the launcher never gave out is an error, so it can't be mistaken for a program still
  // running.
  EXPECT_THROW((void)launcher.wait_for(999999, 0ms), std::invalid_argument);
}

// Gone, or a zombie not yet reaped by whoever inherited it.
bool has_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The name in /proc's stat line stands in parentheses and may itself contain spaces or a
  // parenthesis, so the last one is searched. "812 (sleep) Z 1" leaves ") Z", a zombie.
  const std::size_t after_name = line.rfind(')');
  return after_name != std::string::npos && line.compare(after_name, 3, ") Z") == 0;
}

TEST(PosixProcessLauncher, StopEndsTheProgramAndWhatItStarted) {
  testing::temp_folder folder;
  posix_process_launcher launcher;
  // The script starts a long sleep of its own and leaves its number.
  const auto script =
      launcher.run({"/bin/sh", {"-c", "sleep 30 & echo $! > child.txt; wait"}, folder.path()},
                   window_style::normal, false);
  ASSERT_TRUE(script.started);
  const fs::path child_file = folder.path() / "child.txt";
  // The shell creates the file before echo writes to it, so existence is not enough: stoi would
  // throw on an empty text. The wait is limited to about five seconds (250 times 20 ms).
  for (int i = 0; i < 250 && (!fs::exists(child_file) || fs::file_size(child_file) == 0); ++i)
    std::this_thread::sleep_for(20ms);
  const pid_t child = std::stoi(read_file(child_file));

  EXPECT_TRUE(launcher.stop(script.id));
  // SIGTERM is 15, so the expected code is 143.
  EXPECT_EQ(launcher.wait_for(script.id, 5000ms), 128 + SIGTERM);
  bool child_ended = false;
  // The sleep is a child of the script, not of the launcher, so wait_for can't report on it and
  // its state is read from /proc.
  for (int i = 0; i < 250 && !(child_ended = has_ended(child)); ++i)
    std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(child_ended);
  // A known program that has ended gives false; an unknown id throws.
  EXPECT_FALSE(launcher.stop(script.id));  // already ended
  EXPECT_THROW((void)launcher.stop(999999), std::invalid_argument);
}

TEST(XdgDocumentOpener, RunsXdgOpenWithoutWaiting) {
  recording_process_launcher launcher;
  xdg_document_opener opener(launcher);
  EXPECT_EQ(opener.open({"/doc/kezikonyv.pdf", "/doc", "Open", window_style::maximised}),
            open_handed_over);
  // xdg-open would read a leading dash as an option, so the name is passed on as ./-x.pdf.
  EXPECT_EQ(opener.open({"-x.pdf", "", "open", window_style::normal}), open_handed_over);
  // Printing is turned down before the launcher is reached, which is why two calls are recorded
  // for three requests.
  EXPECT_EQ(opener.open({"/doc/a.pdf", "", "print", window_style::normal}), open_no_association);

  ASSERT_EQ(launcher.calls().size(), 2u);
  const auto& first = launcher.calls()[0];
  EXPECT_EQ(first.command.program, "xdg-open");
  EXPECT_EQ(first.command.arguments, std::vector<std::string>{"/doc/kezikonyv.pdf"});
  EXPECT_EQ(first.command.working_folder, "/doc");
  EXPECT_EQ(first.style, window_style::maximised);
  EXPECT_FALSE(first.wait);
  EXPECT_EQ(launcher.calls()[1].command.arguments, std::vector<std::string>{"./-x.pdf"});

  // The scripted result says not started, which the opener reports in the same way as a missing
  // association.
  launcher.script_run({false, std::nullopt, 0, "xdg-open: not found"});
  EXPECT_EQ(opener.open({"/doc/a.pdf"}), open_no_association);
}

TEST(Explorercmd, DefaultsAndTheEmptyName) {
  testing::temp_folder folder;
  folder.file("Kezikonyv.PDF");
  recording_document_opener opener;

  // An empty name is answered with -1 without asking the opener.
  EXPECT_EQ(explorercmd(opener, ""), -1);
  EXPECT_TRUE(opener.requests().empty());

  // The name is asked for in lower case but stored as Kezikonyv.PDF; the request must carry the
  // spelling on disk.
  EXPECT_EQ(explorercmd(opener, (folder.path() / "kezikonyv.pdf").string()), open_handed_over);
  ASSERT_EQ(opener.requests().size(), 1u);
  const auto& request = opener.requests()[0];
  EXPECT_EQ(request.file, folder.path() / "Kezikonyv.PDF");
  EXPECT_EQ(request.working_folder, fs::path());
  EXPECT_EQ(request.operation, "Open");
  EXPECT_EQ(request.style, window_style::normal);

  // The opener's answer goes back to the caller unchanged. Here the name is relative and is found
  // in the folder given as the next argument.
  opener.answer = 2;
  EXPECT_EQ(
      explorercmd(opener, "KEZIKONYV.pdf", folder.path().string(), "open", window_style::minimised),
      2);
  EXPECT_EQ(opener.requests()[1].file, folder.path() / "Kezikonyv.PDF");
  EXPECT_EQ(opener.requests()[1].operation, "open");
  EXPECT_EQ(opener.requests()[1].style, window_style::minimised);
}

}  // namespace
}  // namespace balnex::platform
