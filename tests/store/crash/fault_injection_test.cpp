// Power loss at every point of a commit: the prescription transaction is
// committed on an in-memory file system that stops the world at the n-th
// write, sync, truncate or rename, for every n; then only what was synced
// survives (or, in the second variant, a random part of what was not), the
// container is opened again, and every table must show all of the
// transaction or none of it, with every tag in step with its records.
#include <gtest/gtest.h>

#include "store/crash/recording_vfs.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::durable_copy;
using testing::program_session;
using testing::recording_vfs;
using testing::write_prescription;

const std::filesystem::path folder = "/prog/D204749";
constexpr int serial = 21;

struct stop_the_world {};

// The code folder before the transaction: master data and 20 prescriptions.
const memory_vfs& base() {
  static const std::unique_ptr<memory_vfs> fs = [] {
    auto m = std::make_unique<memory_vfs>();
    testing::make_code_folder(*m, folder);
    program_session s(*m, folder);
    testing::fill_master_data(*s.areas);
    for (int n = 1; n < serial; ++n) write_prescription(*s.areas, n);
    return m;
  }();
  return *fs;
}

enum class outcome { none, all, mixed };

struct run_result {
  bool stopped = false;  // the world stopped before the commit ended
  bool durable = false;  // the journal sync had completed before it stopped
  int events = 0;
  outcome after = outcome::mixed;
  std::string problem;
  std::unique_ptr<memory_vfs> image;  // what the power loss left
  testing::table_snapshot before;
  testing::table_snapshot after_commit;
};

// A hook that stops the world at its `stop_at`-th event (never when
// negative) and counts the events before it.
std::function<void(const vfs_event&)> stopper(int stop_at, run_result& result) {
  return [stop_at, &result, stopped = false](const vfs_event& e) mutable {
    if (stopped || result.events == stop_at) {
      stopped = true;
      throw stop_the_world{};
    }
    ++result.events;
    if (e.op == vfs_op::sync && e.path.filename() == "balnex.jnl") result.durable = true;
  };
}

// Commits the transaction and closes, stopping the world at event
// `stop_at`, then loses power.
run_result commit_and_crash(int stop_at, std::mt19937* rng) {
  run_result result;
  auto fs = durable_copy(base());
  recording_vfs rec(*fs);
  {
    program_session s(rec, folder);
    result.before = testing::snapshot(*s.areas);
    s.tx().begin();
    write_prescription(*s.areas, serial);
    result.after_commit = testing::snapshot(*s.areas);
    fs->set_hook(stopper(stop_at, result));
    try {
      s.tx().commit();
      // Closing checkpoints: its points are tried too.
      s.areas->close_all();
      s.db->close();
    } catch (const stop_the_world&) {
      result.stopped = true;
    }
    // The session goes away with the world stopped: nothing more reaches
    // the files, and its destructors must cope.
  }
  fs->set_hook({});
  result.image = rec.crash_image(rng);
  return result;
}

// Opens the container on what is left and checks it.
void check_after_power_loss(vfs& fs, run_result& r) {
  program_session s(fs, folder);
  r.problem = testing::tag_problems(*s.areas);
  const auto now = testing::snapshot(*s.areas);
  r.after = now == r.before ? outcome::none : now == r.after_commit ? outcome::all : outcome::mixed;
  // The recovered container takes the next commit.
  if (r.problem.empty()) {
    s.tx().begin();
    write_prescription(*s.areas, serial + 1);
    s.tx().commit();
    r.problem = testing::tag_problems(*s.areas);
  }
}

run_result run(int stop_at, std::mt19937* rng) {
  run_result r = commit_and_crash(stop_at, rng);
  if (r.stopped) check_after_power_loss(*r.image, r);
  return r;
}

void every_point(int seeds_per_point) {
  const run_result full = run(-1, nullptr);
  ASSERT_FALSE(full.stopped);
  ASSERT_GT(full.events, 10);
  int durable_points = 0;
  for (int k = 0; k < full.events; ++k) {
    for (int seed = 0; seed < seeds_per_point; ++seed) {
      std::mt19937 rng(static_cast<unsigned>(1000 * k + seed));
      const bool rng_used = seeds_per_point > 1;
      const run_result r = run(k, rng_used ? &rng : nullptr);
      ASSERT_TRUE(r.stopped) << "point " << k;
      EXPECT_EQ(r.problem, "") << "point " << k << ", seed " << seed;
      // All or nothing. Once its journal frame is synced the commit
      // counts; before, only a frame that reached the disk whole by luck
      // can make it count.
      EXPECT_NE(r.after, outcome::mixed) << "point " << k << ", seed " << seed;
      if (r.durable || !rng_used) {
        EXPECT_EQ(r.after, r.durable ? outcome::all : outcome::none)
            << "point " << k << ", seed " << seed << (r.durable ? " (after" : " (before")
            << " the journal sync)";
      }
      durable_points += r.durable;
    }
  }
  EXPECT_GT(durable_points, 0);
  ::testing::Test::RecordProperty("points", full.events);
}

TEST(fault_injection, power_loss_at_every_point_of_a_commit_keeps_only_synced_data) {
  every_point(1);
}

TEST(fault_injection, power_loss_keeping_a_random_part_of_the_unsynced_writes) { every_point(3); }

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

// A second power loss while the first one's journal is being replayed.
TEST(fault_injection, power_loss_during_recovery_loses_nothing_committed) {
  int first_durable = 0;
  while (!commit_and_crash(first_durable, nullptr).durable) ++first_durable;
  const run_result crashed = commit_and_crash(first_durable, nullptr);
  ASSERT_TRUE(crashed.stopped);

  auto probe = durable_copy(*crashed.image);
  run_result count;
  probe->set_hook(stopper(-1, count));
  { program_session s(*probe, folder); }
  ASSERT_GT(count.events, 3);
  for (int k = 0; k < count.events; ++k) {
    auto fs = durable_copy(*crashed.image);
    run_result again;
    fs->set_hook(stopper(k, again));
    try {
      program_session s(*fs, folder);
    } catch (const stop_the_world&) {
    }
    fs->set_hook({});
    auto image = fs->crash_image();
    run_result r;
    r.before = crashed.before;
    r.after_commit = crashed.after_commit;
    check_after_power_loss(*image, r);
    EXPECT_EQ(r.problem, "") << "point " << k;
    EXPECT_EQ(r.after, outcome::all) << "point " << k;
  }
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

std::vector<std::string> visible_records(tagged_table& t) {
  std::vector<std::string> out;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    if (!t.is_deleted(r)) out.emplace_back(t.record(r).bytes());
  return out;
}

// Pack writes a new file and renames it over the table: a power loss at any
// point leaves the old table or the packed one, each with its tags right.
TEST(fault_injection, power_loss_at_every_point_of_a_pack_leaves_one_whole_table) {
  auto start = durable_copy(base());
  {
    program_session s(*start, folder);
    s.tx().begin();
    for (std::uint32_t r = 31; r <= 60; ++r) s.table("forgdat").delete_record(r);
    s.tx().commit();
  }
  std::vector<std::string> visible;
  std::uint32_t all = 0;
  for (int k = 0;; ++k) {
    auto fs = durable_copy(*start);
    run_result r;
    {
      auto db = container::open(*fs, folder);
      work_areas areas(*fs, folder.parent_path(), testing::test_options());
      areas.set_current_container(db.get());
      work_area& w = areas.open({"forgdat", "", "", share_mode::exclusive});
      if (k == 0) {
        visible = visible_records(w.table());
        all = w.table().record_count_with_deleted();
      }
      fs->set_hook(stopper(k, r));
      try {
        w.pack();
        areas.close_all();
        db->close();
      } catch (const stop_the_world&) {
        r.stopped = true;
      }
    }
    fs->set_hook({});
    if (!r.stopped) {
      EXPECT_GT(k, 5);
      break;
    }
    auto image = fs->crash_image();
    program_session s(*image, folder);
    tagged_table& t = s.table("forgdat");
    EXPECT_EQ(visible_records(t), visible) << "point " << k;
    EXPECT_TRUE(t.record_count_with_deleted() == all || t.record_count_with_deleted() == all - 30)
        << "point " << k;
    EXPECT_EQ(testing::tag_problems(*s.areas), "") << "point " << k;
  }
}

}  // namespace
}  // namespace balnex::store
