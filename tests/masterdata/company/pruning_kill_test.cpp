// The deletion of old prescriptions killed (SIGKILL) in a child process,
// again and again: at each point where it can break off, then after
// random delays; now and then the recovery of the next start is killed
// too. Each time the next start must find the company either untouched or
// completely done, with its backups of a good state, and say which.
// BALNEX_FULL_TESTS=1 runs many more random rounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "masterdata/company/prescription_pruning.h"
#include "masterdata/company/pruning_messages.h"
#include "pruning_fixture.h"
#include "routines/scripted_message_box.h"
#include "support/killed_child.h"

namespace balnex::masterdata::testing {
namespace {

using clock_type = std::chrono::steady_clock;

constexpr int first_year = 2023;

int random_rounds() { return balnex::testing::kill_rounds(40, 600); }

// The child: the deletion, answered Yes, killed by itself at its
// `kill_at`-th point (0: never). Never returns.
[[noreturn]] void prune_in_child(const fs::path& folder, const fs::path& program, int kill_at) {
  try {
    auto db = store::container::open(store::posix_vfs(), folder);
    store::work_areas areas(store::posix_vfs(), program);
    areas.set_current_container(db.get());
    scripted_message_box mb{mb_answer::yes};
    int seen = 0;
    auto tick = [&] {
      if (++seen == kill_at) ::raise(SIGKILL);
    };
    pruning_hooks hooks;
    hooks.reached = [&](pruning_point) { tick(); };
    hooks.progress = [&](const pruning_progress&) { tick(); };
    const pruning_result r = prune_prescriptions(areas, first_year, mb, hooks);
    _exit(r.outcome == pruning_outcome::done ? 0 : 4);
  } catch (...) {
    _exit(2);
  }
}

// The next start's recovery in a child, to be killed in the middle.
[[noreturn]] void recover_in_child(const fs::path& folder) {
  try {
    store::lock_vfs files(store::posix_vfs());
    scripted_message_box mb;
    finish_interrupted_pruning(files, folder, mb);
    _exit(0);
  } catch (...) {
    _exit(2);
  }
}

using balnex::testing::run_killed_child;

// A copy of a code folder whose indexes still fit: they carry their
// table's modification time, which a plain copy would change.
void copy_folder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const fs::path target = to / e.path().filename();
    fs::copy_file(e.path(), target);
    fs::last_write_time(target, fs::last_write_time(e.path()));
  }
}

enum class found { untouched, done };

class pruning_kills : public ::testing::Test {
 protected:
  void SetUp() override {
    pristine = tmp.path() / "pristine";
    {
      // Three hundred prescriptions over four years, one to three items of
      // two occasions each, some items deleted by hand, earlier backups.
      code_folder_fixture f;
      f.add_company();
      std::vector<prescription_row> rows;
      for (int i = 1; i <= 300; ++i)
        rows.push_back({i, ymd(2021, 1, 1).add_days(i * 4 + (i % 7) * 3), 1 + i % 3});
      f.add_prescriptions(rows);
      f.with_table("forgtet", [](store::cursor& c) {
        for (int i = 10; i <= 300; i += 37) {
          c.append_blank();
          c.replace_text("sorszam", serial(i));
          c.replace_text("cikk", "111111111");
          c.delete_record();
        }
      });
      seed_backups(f);
      f.areas.reset();
      f.db->close();
      copy_folder(f.folder, pristine);
    }
    before = read_pruning_state(pristine);
    ASSERT_EQ(before.problem, "");

    // One whole run, counting its points: the reference of "done".
    fresh_copy();
    {
      auto db = store::container::open(store::posix_vfs(), folder);
      store::work_areas areas(store::posix_vfs(), program);
      areas.set_current_container(db.get());
      scripted_message_box mb{mb_answer::yes};
      pruning_hooks hooks;
      hooks.reached = [&](pruning_point p) {
        ++points;
        if (p == pruning_point::switching) switching_at = points;
      };
      hooks.progress = [&](const pruning_progress&) { ++points; };
      const pruning_result r = prune_prescriptions(areas, first_year, mb, hooks);
      ASSERT_EQ(r.outcome, pruning_outcome::done);
      deleted = r.deleted;
      kept = r.kept;
    }
    done = read_pruning_state(folder);
    ASSERT_EQ(done.problem, "");
    ASSERT_GT(deleted, 50u);
    ASSERT_GT(kept, 50u);
    // How long a whole run in a child takes, for the random delays.
    fresh_copy();
    const auto start = clock_type::now();
    run_killed_child([&] { prune_in_child(folder, program, 0); }, std::chrono::microseconds(-1));
    run_length = std::chrono::duration_cast<std::chrono::microseconds>(clock_type::now() - start);
  }

  void fresh_copy() {
    fs::remove_all(folder);
    copy_folder(pristine, folder);
  }

  // The next start: the recovery, then the folder as it finds it.
  found next_start(const std::string& round, std::optional<found> expected = {}) {
    store::lock_vfs files(store::posix_vfs());
    scripted_message_box mb;
    const pruning_recovery rec = finish_interrupted_pruning(files, folder, mb);
    const pruning_tables_state s = read_pruning_state(folder);
    EXPECT_EQ(s.problem, "") << round;
    found f = found::untouched;
    if (s.rows == before.rows) {
      EXPECT_NE(rec, pruning_recovery::completed) << round;
    } else if (s.tables() == done.tables()) {
      // The backups are the tables as they were, not anything half-done.
      EXPECT_EQ(s.backups(), before.tables()) << round;
      EXPECT_NE(rec, pruning_recovery::rolled_back) << round;
      f = found::done;
    } else {
      ADD_FAILURE() << round << ": the tables are neither untouched nor done";
    }
    // Said so, in the words of the start.
    std::vector<std::string> said;
    if (rec == pruning_recovery::rolled_back)
      said.push_back(pruning_rolled_back_message("123456", first_year).text);
    if (rec == pruning_recovery::completed)
      said.push_back(pruning_completed_message("123456", first_year, deleted, kept).text);
    EXPECT_EQ(mb.texts(), said) << round;
    if (expected) {
      EXPECT_EQ(f, *expected) << round;
    }
    return f;
  }

  temp_folder tmp;
  fs::path program = tmp.path();
  fs::path folder = tmp.path() / "D123456";
  fs::path pristine;
  pruning_tables_state before, done;
  int points = 0, switching_at = 0;
  std::uint32_t deleted = 0, kept = 0;
  std::chrono::microseconds run_length{0};
};

TEST_F(pruning_kills, killed_at_any_point_the_next_start_finds_it_untouched_or_done) {
  // Every point: before the note says the new tables take over, the start
  // rolls back; from then on it completes.
  for (int k = 1; k <= points; ++k) {
    fresh_copy();
    ASSERT_TRUE(
        run_killed_child([&] { prune_in_child(folder, program, k); }, std::chrono::microseconds(-1)));
    next_start("point " + std::to_string(k), k < switching_at ? found::untouched : found::done);
    if (HasFailure()) return;
  }
  // Random moments, inside the engine's writes too; a third of the time
  // the recovery is killed as well before the start that checks.
  std::mt19937 rng(20241025);
  int untouched = 0, completed = 0;
  for (int round = 0; round < random_rounds(); ++round) {
    fresh_copy();
    const auto delay = std::chrono::microseconds(rng() % (run_length.count() + 1));
    run_killed_child([&] { prune_in_child(folder, program, 0); }, delay);
    if (rng() % 3 == 0)
      run_killed_child([&] { recover_in_child(folder); }, std::chrono::microseconds(rng() % 3000));
    (next_start("round " + std::to_string(round)) == found::done ? completed : untouched)++;
    if (HasFailure()) return;
  }
  RecordProperty("untouched", untouched);
  RecordProperty("done", completed);
}

}  // namespace
}  // namespace balnex::masterdata::testing
