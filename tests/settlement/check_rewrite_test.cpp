// Writing an edited fund file back: only at the same length, through a
// scratch file in the program folder, and never leaving the chosen file
// changed when a folder or disk refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "check_test_support.h"
#include "settlement/check/data_file.h"
#include "settlement/check/file_rewrite.h"
#include "settlement/check/header_file.h"
#include "support/file_size_limit.h"

namespace balnex::settlement::check {
namespace {

using namespace check_testing;

// Drives rewrite_fund_file against real files in a temporary folder and reads the bytes back from
// disk afterwards. The tests hand it a chosen file, a program folder, a scratch name and the new
// bytes, then check the outcome or exception, the chosen file and the scratch file. Folder
// listings show whether a temporary file was left behind; they are sorted because a directory
// iterator gives no fixed order. The last test forks a child that rewrites without pause and kills
// it at varying moments.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The fixture header is 54 bytes with its end byte, so the refused cases offer 53 and 56 bytes
// against the same 54 rebuilt ones.
TEST(CheckRewrite, OnlyAFileOfTheSameLengthReplacesTheChosenOne) {
  balnex::testing::temp_folder dir;
  const fs::path program = dir.folder("program");
  const std::string header = fund_fixture("fej.txt");
  struct case_ {
    const char* what;
    std::string on_disk;
    rewrite_outcome outcome;
  };
  fej_record edited = *tbfej_bytes(header, "f").record;
  // Ten characters for ten keep the length, and the value differs from the fixture's 0000000012,
  // so a rewrite that did nothing would be noticed.
  edited.texts[8] = "0000000013";
  const std::string rebuilt = header_file_bytes(edited);
  for (const case_& c : {case_{"same length", header, rewrite_outcome::replaced},
                         case_{"53 bytes, no end byte", header.substr(0, 53),
                               rewrite_outcome::length_differs},
                         case_{"garbage after the end byte", header + "xx",
                               rewrite_outcome::length_differs}}) {
    SCOPED_TRACE(c.what);
    const fs::path chosen = dir.file("media/FEJ03401.TXT", c.on_disk);
    const rewrite_result r = rewrite_fund_file(chosen, program, header_scratch_name, rebuilt);
    EXPECT_EQ(r.outcome, c.outcome);
    // The scratch file is written before the lengths are compared, so it holds the new bytes after
    // a refusal as well.
    EXPECT_EQ(r.scratch, program / "fejmod.txt");
    EXPECT_EQ(bytes_of(r.scratch), rebuilt);
    EXPECT_EQ(bytes_of(chosen), c.outcome == rewrite_outcome::replaced ? rebuilt : c.on_disk);
    EXPECT_EQ(names_in(dir / "media"), std::vector<std::string>{"FEJ03401.TXT"});
  }
}

TEST(CheckRewrite, ADamagedDataFileCannotBeWrittenBack) {
  balnex::testing::temp_folder dir;
  const std::string full = fund_fixture("frg382.txt");
  // 384 * 2 + 5 is 773 bytes: two whole units of 384 and five bytes of a third. Zero bytes count
  // as damaged too, since even a file without rows holds its end byte.
  for (std::size_t cut : {full.size() - 2, full.size() - 1, std::size_t{384 * 2 + 5}, std::size_t{0}}) {
    SCOPED_TRACE(cut);
    const std::string damaged = full.substr(0, cut);
    const fs::path chosen = dir.file("FRG03401.TXT", damaged);
    const data_read r = tbfor(chosen, false);
    ASSERT_TRUE(r.damaged_unit);
    const rewrite_result w = rewrite_fund_file(chosen, dir.path(), data_scratch_name,
                                               data_file_bytes(frg_layout(false), r.rows));
    EXPECT_EQ(w.outcome, rewrite_outcome::length_differs);
    EXPECT_EQ(bytes_of(chosen), damaged);
  }
}

TEST(CheckRewrite, ARefusedWriteLeavesTheChosenFileAsItWas) {
  balnex::testing::temp_folder dir;
  const fs::path program = dir.folder("program");
  const std::string header = fund_fixture("fej.txt");
  std::string edited = header;
  edited[0] = 'X';
  const fs::path chosen = dir.file("media/FEJ03401.TXT", header);
  {
    // The 54 bytes do not fit under 40, so the scratch file itself fails. The chosen file must be
    // untouched and no partial scratch file may stay behind.
    const balnex::testing::file_size_limit full(40);  // less than a header file
    EXPECT_THROW(rewrite_fund_file(chosen, program, header_scratch_name, edited), std::system_error);
  }
  EXPECT_EQ(bytes_of(chosen), header);
  EXPECT_TRUE(names_in(program).empty());
  {
    // Only the chosen file's folder is frozen; the program folder still takes the scratch file, so
    // the refusal comes at the later step. The destructor clears the flag at the end of this
    // block, which the fs::remove below depends on.
    frozen_folder frozen(dir / "media");
    if (!frozen.ok()) GTEST_SKIP() << "no immutable flag on this file system";
    try {
      (void)rewrite_fund_file(chosen, program, header_scratch_name, edited);
      ADD_FAILURE() << "a frozen folder took the file";
    } catch (const fs::filesystem_error& e) {
      EXPECT_EQ(e.path1(), chosen);  // the user is told the chosen file, not a temporary one
    }
  }
  EXPECT_EQ(bytes_of(chosen), header);
  EXPECT_EQ(names_in(dir / "media"), std::vector<std::string>{"FEJ03401.TXT"});
  // A chosen file gone meanwhile is a refusal too, and is not made anew.
  fs::remove(chosen);
  EXPECT_THROW(rewrite_fund_file(chosen, program, header_scratch_name, edited), std::system_error);
  EXPECT_FALSE(fs::exists(chosen));
}

TEST(CheckRewrite, TheChosenFileKeepsItsPermissions) {
  balnex::testing::temp_folder dir;
  const fs::path chosen = dir.file("FEJ03401.TXT", fund_fixture("fej.txt"));
  // This is mode 0640. A replacement created afresh under a usual umask of 022 would come out as
  // 0644, which the check below would catch.
  fs::permissions(chosen, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(rewrite_fund_file(chosen, dir.folder("p"), header_scratch_name, fund_fixture("fej.txt"))
                .outcome,
            rewrite_outcome::replaced);
  EXPECT_EQ(fs::status(chosen).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(CheckRewrite, AKillAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  const int rounds = full && std::string(full) == "1" ? 400 : 40;
  balnex::testing::temp_folder dir;
  const fs::path program = dir.folder("program");
  const std::string old_bytes = fund_fixture("fej.txt");
  std::string new_bytes = old_bytes;
  // Four bytes for four, because a version of another length would be refused and never reach the
  // chosen file.
  new_bytes.replace(0, 4, "NEW1");
  const fs::path chosen = dir.file("media/FEJ03401.TXT", old_bytes);
  // The fixed seed repeats the same series of delays in each run.
  std::mt19937 rng(20241224);
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Writes the two versions by turns until it is killed.
      for (bool flip = true;; flip = !flip)
        (void)rewrite_fund_file(chosen, program, header_scratch_name, flip ? new_bytes : old_bytes);
    }
    // Waits 0 to 19999 microseconds. A very short wait can kill the child before its first write,
    // which is why the scratch file is looked for before it is read.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20'000));
    ::kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the files are read, or it could still be changing them.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string now = bytes_of(chosen);
    // The next round starts from whichever version this one left, so both are accepted every time.
    ASSERT_TRUE(now == old_bytes || now == new_bytes) << "round " << round << ": " << now.size();
    if (fs::exists(program / "fejmod.txt")) {
      const std::string scratch = bytes_of(program / "fejmod.txt");
      ASSERT_TRUE(scratch == old_bytes || scratch == new_bytes) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace balnex::settlement::check
