#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "store/file/lock_vfs.h"
#include "store/file/memory_vfs.h"
#include "store/table/schema.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"
#include "store/cursor/work_area.h"

namespace balnex::store {
namespace {

using testing::program_session;
using testing::test_options;

// Two sessions on one file system stand for two processes.
struct share_test : ::testing::Test {
  memory_vfs fs;
  lock_vfs one{fs};
  lock_vfs two{fs};
  void SetUp() override {
    const table_def& d = table_definition("forghely");
    tagged_table::create(fs, "/p/forghely.dbf", d.fields, d.tags, test_options());
  }
};

TEST_F(share_test, shared_and_exclusive_use_refuse_each_other_at_once) {
  auto a = one.share("/p/forghely.dbf", share_mode::shared);
  ASSERT_TRUE(a);
  auto b = two.share("/p/forghely.dbf", share_mode::shared);
  EXPECT_TRUE(b);
  EXPECT_FALSE(two.share("/p/forghely.dbf", share_mode::exclusive));
  // Another work area of the same session is another user as well.
  EXPECT_FALSE(one.share("/p/forghely.dbf", share_mode::exclusive));
  a.reset();
  b.reset();
  auto x = one.share("/p/forghely.dbf", share_mode::exclusive);
  ASSERT_TRUE(x);
  EXPECT_FALSE(two.share("/p/forghely.dbf", share_mode::shared));
  EXPECT_FALSE(one.share("/p/forghely.dbf", share_mode::shared));
  x.reset();
  EXPECT_TRUE(two.share("/p/forghely.dbf", share_mode::exclusive));
}

TEST_F(share_test, record_locks_are_single_attempts_several_at_once) {
  auto a = one.share("/p/forghely.dbf", share_mode::shared);
  auto b = two.share("/p/forghely.dbf", share_mode::shared);
  EXPECT_TRUE(a->lock_record(1));
  EXPECT_TRUE(a->lock_record(2));
  EXPECT_TRUE(a->lock_record(2));  // held already
  EXPECT_FALSE(b->lock_record(1));
  EXPECT_FALSE(b->lock_record(2));
  EXPECT_TRUE(b->lock_record(3));
  EXPECT_EQ(a->held_records(), (std::vector<std::uint32_t>{1, 2}));
  a->unlock_record(1);
  EXPECT_TRUE(b->lock_record(1));
  a->unlock_all_records();
  EXPECT_TRUE(b->lock_record(2));
  b.reset();  // closing releases
  EXPECT_TRUE(a->lock_record(3));
  EXPECT_THROW((void)a->lock_record(0), std::out_of_range);
}

// Pack and the column changes write a new file and rename it over the
// table; the exclusive use must hold across that without a gap.
TEST_F(share_test, exclusive_use_survives_a_rewrite_of_the_table) {
  work_areas areas(fs, "/p", test_options());
  work_area& w = areas.open({"/p/forghely", "", "", share_mode::exclusive});
  for (int i = 0; i < 5; ++i) {
    auto r = w.table().new_record();
    r.set_text("forghely", std::to_string(3000 + i));
    w.table().append(r);
  }
  w.table().delete_record(2);
  ASSERT_TRUE(w.lock_record(4));
  // At every step of the three rewrites, renames included, nobody else
  // gets in.
  int attempts = 0;
  int refusals = 0;
  int renames = 0;
  fs.set_hook([&](const vfs_event& e) {
    renames += e.op == vfs_op::rename;
    ++attempts;
    refusals += !two.share("/p/forghely.dbf", share_mode::shared);
  });
  w.pack();
  w.add_column({"megjegyz", field_type::character, 10, 0});
  w.widen_column("forgnev", 50);
  fs.set_hook({});
  EXPECT_GE(renames, 3);
  EXPECT_EQ(refusals, attempts);
  EXPECT_FALSE(two.share("/p/forghely.dbf", share_mode::shared));
  EXPECT_TRUE(w.holds_lock(4));
  EXPECT_EQ(w.table().record_count_with_deleted(), 4u);
  areas.close(w.alias());
  EXPECT_TRUE(two.share("/p/forghely.dbf", share_mode::shared));
}

TEST_F(share_test, a_table_open_for_shared_use_is_never_rewritten_or_replaced) {
  work_areas areas(fs, "/p", test_options());
  work_area& w = areas.open({"/p/forghely"});
  EXPECT_THROW(w.pack(), store_error);
  EXPECT_THROW(w.add_column({"x", field_type::character, 1, 0}), store_error);
  // A copy over it from this session or another one is refused, and the
  // refused copy's temporary file is not left behind.
  work_areas other(fs, "/p", test_options());
  const table_def& d = table_definition("forghely");
  tagged_table::create(fs, "/p/masik.dbf", d.fields, d.tags, test_options());
  work_area& m = other.open({"/p/masik"});
  EXPECT_THROW(m.table().copy_structure("/p/forghely.dbf"), store_error);
  EXPECT_FALSE(fs.exists("/p/forghely.dbf.tmp"));
  EXPECT_THROW(other.files().remove("/p/forghely.dbf"), store_error);
  EXPECT_TRUE(fs.exists("/p/forghely.dbf"));
}

TEST(record_locks, end_with_the_transaction_of_their_container) {
  memory_vfs fs;
  const std::filesystem::path folder = "/prog/D123456";
  testing::make_code_folder(fs, folder);
  {
    program_session s(fs, folder);
    testing::fill_master_data(*s.areas);
  }
  program_session a(fs, folder);
  program_session b(fs, folder);
  work_area& ceg = a.areas->area("ceg");
  work_area& other = b.areas->area("ceg");
  ASSERT_TRUE(ceg.lock_record(1));
  EXPECT_FALSE(other.lock_record(1));
  a.tx().begin();
  ceg.table().replace_text(1, "varos", "Gyula");
  a.tx().commit();
  EXPECT_FALSE(ceg.holds_lock(1));
  ASSERT_TRUE(other.lock_record(1));  // and it sees the commit now
  EXPECT_EQ(other.table().record(1).text_trimmed("varos"), "Gyula");
  b.tx().begin();
  b.tx().rollback();
  EXPECT_TRUE(ceg.lock_record(1));
  ceg.unlock_all();
}

// ---- Two real processes ----

// Runs `hold` in a child process, which then keeps everything it opened
// until the parent is done with `probe`.
void with_child_holding(const std::function<void()>& hold, const std::function<void()>& probe) {
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 'x';
    try {
      hold();
    } catch (...) {
      c = 'e';
    }
    if (::write(ready[1], &c, 1) != 1) _exit(3);
    if (::read(done[0], &c, 1) < 0) _exit(4);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'x') << "the child failed to take its locks";
  probe();
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

template <class F>
std::chrono::milliseconds timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               t0);
}

struct process_test : ::testing::Test {
  testing::temp_folder tmp;
  std::filesystem::path table_path;
  void SetUp() override {
    table_path = tmp / "forghely.dbf";
    const table_def& d = table_definition("forghely");
    tagged_table t =
        tagged_table::create(posix_vfs(), table_path, d.fields, d.tags, test_options());
    for (int i = 0; i < 3; ++i) t.append_blank();
  }
};

TEST_F(process_test, a_table_open_in_another_process_is_refused_at_once) {
  std::unique_ptr<work_areas> held;
  with_child_holding(
      [&] {
        held = std::make_unique<work_areas>(posix_vfs(), tmp.path(), test_options());
        work_area& w = held->open({table_path.string()});
        if (!w.lock_record(2) || !w.lock_record(3)) throw std::runtime_error("lock");
      },
      [&] {
        work_areas mine(posix_vfs(), tmp.path(), test_options());
        EXPECT_LT(timed([&] {
                    EXPECT_THROW(mine.open({table_path.string(), "x", "", share_mode::exclusive}),
                                 store_error);
                  }),
                  std::chrono::milliseconds(200));
        work_area& w = mine.open({table_path.string()});
        EXPECT_LT(timed([&] { EXPECT_FALSE(w.lock_record(2)); }), std::chrono::milliseconds(200));
        EXPECT_FALSE(w.lock_record(3));
        EXPECT_TRUE(w.lock_record(1));
      });
  // The child has gone, and its locks with it.
  work_areas mine(posix_vfs(), tmp.path(), test_options());
  work_area& w = mine.open({table_path.string(), "", "", share_mode::exclusive});
  EXPECT_TRUE(w.lock_record(2));
}

TEST_F(process_test, exclusive_use_in_another_process_holds_across_its_pack) {
  std::unique_ptr<work_areas> held;
  with_child_holding(
      [&] {
        held = std::make_unique<work_areas>(posix_vfs(), tmp.path(), test_options());
        work_area& w = held->open({table_path.string(), "", "", share_mode::exclusive});
        w.table().delete_record(1);
        w.pack();
        w.widen_column("forgnev", 60);
      },
      [&] {
        work_areas mine(posix_vfs(), tmp.path(), test_options());
        EXPECT_THROW(mine.open({table_path.string()}), store_error);
      });
  work_areas mine(posix_vfs(), tmp.path(), test_options());
  work_area& w = mine.open({table_path.string()});
  EXPECT_EQ(w.table().record_count(), 2u);
  EXPECT_EQ(w.table().fields()[1].def.width, 60);
}

}  // namespace
}  // namespace balnex::store
