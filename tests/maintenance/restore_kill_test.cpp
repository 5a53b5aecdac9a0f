// The restore of all companies killed (SIGKILL) in a child process, again
// and again: at each point where it can break off, then after random
// delays; now and then the recovery of the next start is killed too. Each
// time the next start must find the program folder as it was before the
// restore or as the backup has it, never a mix, and say which.
// BALNEX_FULL_TESTS=1 runs many more random rounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "maintenance/backup/backup_messages.h"
#include "maintenance/backup/backup_run.h"
#include "maintenance/backup/restore_note.h"
#include "maintenance/backup/restore_run.h"
#include "maintenance/interrupted_work.h"
#include "maintenance_fixture.h"
#include "routines/scripted_message_box.h"
#include "support/killed_child.h"

namespace balnex::maintenance::testing {
namespace {

using balnex::testing::run_killed_child;
using clock_type = std::chrono::steady_clock;

// The program folder's files but the journals (closing a container writes
// its journal's header, which says nothing about the data), with faults:
// the staging folder or the note left behind.
struct program_state {
  std::map<std::string, std::string> files;
  std::string problem;
};

program_state read_state(const fs::path& program) {
  program_state s;
  for (const auto& [name, digest] : folder_contents(program))
    if (fs::path(name).extension() != ".jnl") s.files[name] = digest;
  if (fs::exists(restore_staging(program))) s.problem = "the staging folder is left behind";
  if (fs::exists(restore_note_path(program))) s.problem = "the note is left behind";
  return s;
}

[[noreturn]] void restore_in_child(const fs::path& program, const fs::path& backup, int kill_at) {
  try {
    session s(program / "D123456");
    environment env;
    env.tbkod = "123456";
    scripted_message_box mb{mb_answer::yes};
    int seen = 0;
    restore_services with{s.areas(), env, mb, [&](restore_point) {
                            if (++seen == kill_at) ::raise(SIGKILL);
                          }};
    _exit(run_restore(with, backup, restore_scope::all_codes) == restore_outcome::done ? 0 : 4);
  } catch (...) {
    _exit(2);
  }
}

[[noreturn]] void recover_in_child(const fs::path& program) {
  try {
    store::lock_vfs files(store::posix_vfs());
    scripted_message_box mb;
    finish_interrupted_program_work(files, program, mb);
    finish_interrupted_work(files, program / "D123456", mb);
    _exit(0);
  } catch (...) {
    _exit(2);
  }
}

enum class found { untouched, done };

class restore_kills : public ::testing::Test {
 protected:
  void SetUp() override {
    inst.add_company("654321", "Termál Zrt.");
    fs::create_directory(inst.tmp().path() / "usb");
    {
      session s(inst.code_folder());
      platform::fixed_clock clock{ymd(2024, 10, 25), {9, 0, 0}};
      scripted_message_box quiet;
      backup = run_backup({s.areas(), clock, quiet}, inst.tmp().path() / "usb").folder;
    }
    // Both companies and the global settings change after the backup.
    for (const char* code : {"123456", "654321"}) {
      session s(inst.code_folder(code));
      for (int i = 0; i < 20; ++i) s.add_prescription(900 + i, ymd(2024, 10, 24));
      s.checkpoint();
    }
    {
      session s(inst.code_folder());
      s.with_table((inst.program() / "balnex").string(),
                   [](store::cursor& c) { c.replace_date("tb400dat", ymd(2030, 1, 1)); });
    }
    copy_tree(inst.program(), pristine.path());
    before = read_state(pristine.path());
    ASSERT_EQ(before.problem, "");

    fresh_copy();
    {
      session s(program() / "D123456");
      environment env;
      env.tbkod = "123456";
      scripted_message_box mb{mb_answer::yes};
      restore_services with{s.areas(), env, mb, [&](restore_point p) {
                              ++points;
                              if (p == restore_point::switching) switching_at = points;
                            }};
      ASSERT_EQ(run_restore(with, backup, restore_scope::all_codes), restore_outcome::done);
    }
    done = read_state(program());
    ASSERT_EQ(done.problem, "");
    ASSERT_NE(done.files, before.files);
    fresh_copy();
    const auto start = clock_type::now();
    run_killed_child([&] { restore_in_child(program(), backup, 0); },
                     std::chrono::microseconds(-1));
    run_length = std::chrono::duration_cast<std::chrono::microseconds>(clock_type::now() - start);
  }

  fs::path program() const { return work.path() / "balnex"; }

  void fresh_copy() {
    fs::remove_all(program());
    copy_tree(pristine.path(), program());
  }

  found next_start(const std::string& round, std::optional<found> expected = {}) {
    store::lock_vfs files(store::posix_vfs());
    scripted_message_box mb;
    finish_interrupted_program_work(files, program(), mb);
    finish_interrupted_work(files, program() / "D123456", mb);
    const program_state s = read_state(program());
    EXPECT_EQ(s.problem, "") << round;
    found f = found::untouched;
    std::vector<std::string> said;
    if (s.files == before.files) {
      if (!mb.texts().empty()) said.push_back(restore_rolled_back_message().text);
    } else if (s.files == done.files) {
      f = found::done;
      if (!mb.texts().empty()) said.push_back(restore_completed_message().text);
    } else {
      ADD_FAILURE() << round << ": the program folder is neither as it was nor restored";
    }
    EXPECT_EQ(mb.texts(), said) << round;
    if (expected) {
      EXPECT_EQ(f, *expected) << round;
    }
    return f;
  }

  installation inst;
  fs::path backup;
  balnex::testing::temp_folder pristine, work;
  program_state before, done;
  int points = 0, switching_at = 0;
  std::chrono::microseconds run_length{0};
};

TEST_F(restore_kills, killed_anywhere_the_next_start_finds_the_old_data_or_the_backup) {
  // The points: every one with BALNEX_FULL_TESTS=1 (two for each file);
  // otherwise every eighth and those around the note.
  const int stride = balnex::testing::kill_rounds(8, 1);
  for (int k = 1; k <= points; ++k) {
    if (k % stride != 0 && std::abs(k - switching_at) > 1 && k != 1 && k != points) continue;
    fresh_copy();
    ASSERT_TRUE(run_killed_child([&] { restore_in_child(program(), backup, k); },
                                 std::chrono::microseconds(-1)));
    next_start("point " + std::to_string(k), k < switching_at ? found::untouched : found::done);
    if (HasFailure()) return;
  }
  std::mt19937 rng(20241025);
  int untouched = 0, completed = 0;
  for (int round = 0; round < balnex::testing::kill_rounds(12, 400); ++round) {
    fresh_copy();
    const auto delay = std::chrono::microseconds(rng() % (run_length.count() + 1));
    run_killed_child([&] { restore_in_child(program(), backup, 0); }, delay);
    if (rng() % 3 == 0)
      run_killed_child([&] { recover_in_child(program()); },
                       std::chrono::microseconds(rng() % 3000));
    (next_start("round " + std::to_string(round)) == found::done ? completed : untouched)++;
    if (HasFailure()) return;
  }
  RecordProperty("untouched", untouched);
  RecordProperty("done", completed);
}

}  // namespace
}  // namespace balnex::maintenance::testing
