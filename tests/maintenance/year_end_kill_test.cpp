// The year-end closing killed (SIGKILL) in a child process, again and
// again: at each point where it can break off, then after random delays;
// now and then the recovery of the next start is killed too. Each time the
// next start must find the company either untouched or completely closed
// (its four tables, the client's table and the settlement file folder),
// and say which. BALNEX_FULL_TESTS=1 runs many more random rounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "maintenance/interrupted_work.h"
#include "maintenance/year_end/closing_messages.h"
#include "maintenance/year_end/closing_note.h"
#include "maintenance/year_end/year_end_closing.h"
#include "maintenance_fixture.h"
#include "platform/drive_table.h"
#include "routines/scripted_message_box.h"
#include "store/index/tag_consistency.h"
#include "store/table/schema.h"
#include "support/killed_child.h"

namespace balnex::maintenance::testing {
namespace {

using balnex::testing::run_killed_child;
using clock_type = std::chrono::steady_clock;

constexpr int closed_year = 2023;

struct closing_state {
  std::map<std::string, std::vector<std::string>> rows;  // table -> records as stored
  std::vector<std::string> settlement_files;
  std::string problem;  // empty when the state has no fault
  bool operator==(const closing_state& o) const {
    return rows == o.rows && settlement_files == o.settlement_files;
  }
};

// The folders as the next start finds them: each table opened read-only
// with its tags (an index that does not fit, or disagrees with its
// records, is a fault), the client's table, the settlement files, and
// nothing of the closing's own left behind.
closing_state read_state(const fs::path& root) {
  closing_state s;
  auto fault = [&](const std::string& what) {
    if (s.problem.empty()) s.problem = what;
  };
  const fs::path folder = root / "balnex" / "D123456";
  {
    auto db = store::container::open(store::posix_vfs(), folder);
    for (const char* t : {"forg", "forgtet", "forgdat", "ceg"}) {
      if (!db->find_table(t)) fault(std::string(t) + " is not listed in the container");
      store::table_options read_only;
      read_only.mode = store::open_mode::read_only;
      store::tagged_table table(store::posix_vfs(), folder / (std::string(t) + ".dbf"),
                                store::table_definition(t).tags, read_only);
      if (const auto& repair = table.index_was_rebuilt())
        fault(std::string(t) + ": the index did not fit: " + repair->detail);
      if (const auto c = store::check_tags_against_table(table); !c.ok)
        fault(std::string(t) + ": " + c.problem);
      for (std::uint32_t r = 1; r <= table.record_count_with_deleted(); ++r)
        s.rows[t].emplace_back(table.record(r).bytes());
    }
    db->close();
  }
  {
    store::table client =
        store::table::open(store::posix_vfs(), root / "c" / "ejelent" / "ejelent.dbf");
    for (std::uint32_t r = 1; r <= client.record_count_with_deleted(); ++r)
      s.rows["ejelent"].emplace_back(client.record(r).bytes());
  }
  for (const auto& e : fs::directory_iterator(root / "balnex" / "tbfelad"))
    s.settlement_files.push_back(e.path().filename().string());
  std::sort(s.settlement_files.begin(), s.settlement_files.end());
  if (fs::exists(closing_note_path(folder))) fault("the note is left behind");
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find("zar.") != std::string::npos)
      fault(e.path().filename().string() + " is left behind");
  return s;
}

// The child: the closing, killed by itself at its `kill_at`-th point (0:
// never). Never returns.
[[noreturn]] void close_in_child(const fs::path& root, int kill_at) {
  try {
    session s(root / "balnex" / "D123456");
    platform::drive_table drives;
    drives.set('C', {platform::drive_kind::fixed, root / "c"});
    scripted_message_box mb;
    int seen = 0;
    closing_services with{s.areas(), drives, mb, [&](closing_point) {
                            if (++seen == kill_at) ::raise(SIGKILL);
                          }};
    const closing_result r =
        close_year(with, {closed_year, ymd(2023, 12, 31), (root / "balnex" / "tbfelad").string()});
    _exit(r.outcome == closing_outcome::done ? 0 : 4);
  } catch (...) {
    _exit(2);
  }
}

// The next start's recovery in a child, to be killed in the middle.
[[noreturn]] void recover_in_child(const fs::path& root) {
  try {
    store::lock_vfs files(store::posix_vfs());
    scripted_message_box mb;
    finish_interrupted_work(files, root / "balnex" / "D123456", mb);
    _exit(0);
  } catch (...) {
    _exit(2);
  }
}

enum class found { untouched, done };

class year_end_kills : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // A hundred and twenty prescriptions over 2022 to 2024, a client
      // table with rows of every year, and settlement files.
      session s(inst.code_folder());
      s.clear_prescriptions();
      for (int i = 1; i <= 120; ++i)
        s.add_prescription(i, ymd(2022, 1, 3).add_days(i * 8), 1 + i % 3,
                           {ymd(2022, 1, 3).add_days(i * 8 + 1)});
      s.checkpoint();
    }
    fs::create_directories(inst.tmp().path() / "c" / "ejelent");
    std::ofstream(inst.tmp().path() / "c" / "ejelent" / "ejelent.exe") << "MZ";
    {
      const std::vector<store::field_def> fields = {{"dat", store::field_type::date, 8, 0}};
      store::table t = store::table::create(
          store::posix_vfs(), inst.tmp().path() / "c" / "ejelent" / "ejelent.dbf", fields);
      for (int i = 0; i < 30; ++i) {
        store::record_buffer r = t.new_record();
        r.set_date("dat", ymd(2022, 1, 1).add_days(i * 36));
        t.append(r);
      }
    }
    fs::create_directories(inst.program() / "tbfelad");
    for (const char* f : {"FEJ03401.txt", "Frg03401.txt"})
      std::ofstream(inst.program() / "tbfelad" / f) << f;
    copy_tree(inst.tmp().path(), pristine.path());
    before = read_state(pristine.path());
    ASSERT_EQ(before.problem, "");

    // One whole run, counting its points: the reference of "done".
    fresh_copy();
    points = 0;
    {
      session s(root() / "balnex" / "D123456");
      platform::drive_table drives;
      drives.set('C', {platform::drive_kind::fixed, root() / "c"});
      scripted_message_box mb;
      closing_services with{s.areas(), drives, mb, [&](closing_point p) {
                              ++points;
                              if (p == closing_point::switching) switching_at = points;
                            }};
      const closing_result r = close_year(
          with, {closed_year, ymd(2023, 12, 31), (root() / "balnex" / "tbfelad").string()});
      ASSERT_EQ(r.outcome, closing_outcome::done) << r.failure;
    }
    done = read_state(root());
    ASSERT_EQ(done.problem, "");
    ASSERT_NE(done, before);
    ASSERT_TRUE(done.settlement_files.empty());
    // How long a whole run in a child takes, for the random delays.
    fresh_copy();
    const auto start = clock_type::now();
    run_killed_child([&] { close_in_child(root(), 0); }, std::chrono::microseconds(-1));
    run_length = std::chrono::duration_cast<std::chrono::microseconds>(clock_type::now() - start);
  }

  fs::path root() const { return work.path() / "root"; }

  void fresh_copy() {
    fs::remove_all(root());
    copy_tree(pristine.path(), root());
  }

  // The next start: the recovery, then the folders as it finds them.
  found next_start(const std::string& round, std::optional<found> expected = {}) {
    store::lock_vfs files(store::posix_vfs());
    scripted_message_box mb;
    finish_interrupted_work(files, root() / "balnex" / "D123456", mb);
    const closing_state s = read_state(root());
    EXPECT_EQ(s.problem, "") << round;
    found f = found::untouched;
    std::vector<std::string> said;
    if (s == before) {
      if (!mb.texts().empty())
        said.push_back(closing_rolled_back_message("123456", closed_year).text);
    } else if (s == done) {
      f = found::done;
      if (!mb.texts().empty())
        said.push_back(closing_completed_message("123456", closed_year).text);
    } else {
      ADD_FAILURE() << round << ": the company is neither untouched nor closed";
    }
    // Said so, in the words of the start (or nothing, when the kill came
    // before the note or after the last step).
    EXPECT_EQ(mb.texts(), said) << round;
    if (expected) {
      EXPECT_EQ(f, *expected) << round;
    }
    return f;
  }

  installation inst;
  balnex::testing::temp_folder pristine, work;
  closing_state before, done;
  int points = 0, switching_at = 0;
  std::chrono::microseconds run_length{0};
};

TEST_F(year_end_kills, killed_anywhere_the_next_start_finds_it_untouched_or_closed) {
  // Every point: before the note says the new tables take over, the start
  // rolls back; from then on it completes.
  for (int k = 1; k <= points; ++k) {
    fresh_copy();
    ASSERT_TRUE(
        run_killed_child([&] { close_in_child(root(), k); }, std::chrono::microseconds(-1)));
    next_start("point " + std::to_string(k), k < switching_at ? found::untouched : found::done);
    if (HasFailure()) return;
  }
  // Random moments, inside the engine's writes too; a third of the time
  // the recovery is killed as well before the start that checks.
  std::mt19937 rng(20241231);
  int untouched = 0, completed = 0;
  for (int round = 0; round < balnex::testing::kill_rounds(30, 500); ++round) {
    fresh_copy();
    const auto delay = std::chrono::microseconds(rng() % (run_length.count() + 1));
    run_killed_child([&] { close_in_child(root(), 0); }, delay);
    if (rng() % 3 == 0)
      run_killed_child([&] { recover_in_child(root()); }, std::chrono::microseconds(rng() % 3000));
    (next_start("round " + std::to_string(round)) == found::done ? completed : untouched)++;
    if (HasFailure()) return;
  }
  RecordProperty("untouched", untouched);
  RecordProperty("done", completed);
}

}  // namespace
}  // namespace balnex::maintenance::testing
