/*
 * Checks who may use a table, lock its records and commit, first between sessions within one
 * process and then between real processes. Sessions on one memory_vfs stand for separate users and
 * need no timing. The process tests fork a child that takes its locks, reports over a pipe and
 * stays alive until the parent has tried the same locks. Table use and record locks are refused at
 * once, while the commit lock is waited for up to a limit.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "store/cursor/work_area.h"
#include "store/file/lock_offsets.h"
#include "store/file/lock_vfs.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/table/schema.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::program_session;
using testing::test_options;

// Two sessions on one file system stand for two processes.
struct share_test : ::testing::Test {
  // Declared before the sessions, which are built on it; members are initialised in this order.
  memory_vfs fs;
  lock_vfs one{fs};
  lock_vfs two{fs};
  // The created table is not kept, so each test starts with the file in place and nobody using it.
  void SetUp() override {
    const table_def& d = table_definition("forghely");
    tagged_table::create(fs, "/p/forghely.dbf", d.fields, d.tags, test_options());
  }
};

TEST_F(share_test, shared_and_exclusive_use_refuse_each_other_at_once) {
  // share() gives a handle that is the use itself: it is empty when refused, and the use lasts as
  // long as the handle.
  auto a = one.share("/p/forghely.dbf", share_mode::shared);
  ASSERT_TRUE(a);
  auto b = two.share("/p/forghely.dbf", share_mode::shared);
  EXPECT_TRUE(b);
  EXPECT_FALSE(two.share("/p/forghely.dbf", share_mode::exclusive));
  // Another work area of the same session is another user as well.
  EXPECT_FALSE(one.share("/p/forghely.dbf", share_mode::exclusive));
  // Both shared handles have to go before anyone can have exclusive use, the one of the asking
  // session included.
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
  // Record 2 was locked twice but is listed once, so one unlock is enough to free it.
  EXPECT_EQ(a->held_records(), (std::vector<std::uint32_t>{1, 2}));
  a->unlock_record(1);
  EXPECT_TRUE(b->lock_record(1));
  a->unlock_all_records();
  EXPECT_TRUE(b->lock_record(2));
  b.reset();  // closing releases
  EXPECT_TRUE(a->lock_record(3));
  // Records are numbered from 1. Number 0 is an error of the caller and throws, unlike a lock held
  // elsewhere, which returns false.
  EXPECT_THROW((void)a->lock_record(0), std::out_of_range);
}

// Pack and the column changes write a new file and rename it over the
// table; the exclusive use must hold across that without a gap.
TEST_F(share_test, exclusive_use_survives_a_rewrite_of_the_table) {
  // This session works on fs directly, while "two" plays the outsider who tries to get in.
  work_areas areas(fs, "/p", test_options());
  work_area& w = areas.open({"/p/forghely", "", "", share_mode::exclusive});
  for (int i = 0; i < 5; ++i) {
    auto r = w.table().new_record();
    r.set_text("forghely", std::to_string(3000 + i));
    w.table().append(r);
  }
  // One of the five records is deleted, so the pack leaves four. The lock is taken on number 4
  // because that number still exists afterwards.
  w.table().delete_record(2);
  ASSERT_TRUE(w.lock_record(4));
  // At every step of the three rewrites, renames included, nobody else
  // gets in.
  int attempts = 0;
  int refusals = 0;
  int renames = 0;
  // The hook runs in the middle of the rewrites, at each file operation, so it would catch a
  // moment in which the old file is released and the new one not yet held.
  fs.set_hook([&](const vfs_event& e) {
    renames += e.op == vfs_op::rename;
    ++attempts;
    refusals += !two.share("/p/forghely.dbf", share_mode::shared);
  });
  w.pack();
  w.add_column({"megjegyz", field_type::character, 10, 0});
  w.widen_column("forgnev", 50);
  // The hook is removed before the counters are compared, so the file operations of the checks
  // below cannot change them.
  fs.set_hook({});
  // Three rewrites need at least three renames. This also proves that the hook ran, since with no
  // attempts the next check would pass with 0 equal to 0.
  EXPECT_GE(renames, 3);
  EXPECT_EQ(refusals, attempts);
  EXPECT_FALSE(two.share("/p/forghely.dbf", share_mode::shared));
  // The lock belongs to the record number and outlives the change of file, although after the pack
  // number 4 is the former record 5.
  EXPECT_TRUE(w.holds_lock(4));
  EXPECT_EQ(w.table().record_count_with_deleted(), 4u);
  areas.close(w.alias());
  EXPECT_TRUE(two.share("/p/forghely.dbf", share_mode::shared));
}

TEST_F(share_test, a_table_open_for_shared_use_is_never_rewritten_or_replaced) {
  work_areas areas(fs, "/p", test_options());
  // Opened without a mode, a table is in shared use, which is not enough for pack or a change of
  // columns.
  work_area& w = areas.open({"/p/forghely"});
  EXPECT_THROW(w.pack(), store_error);
  EXPECT_THROW(w.add_column({"x", field_type::character, 1, 0}), store_error);
  // A copy over it from this session or another one is refused, and the
  // refused copy's temporary file is not left behind.
  work_areas other(fs, "/p", test_options());
  const table_def& d = table_definition("forghely");
  // A second table with the same structure serves as the source of the copy.
  tagged_table::create(fs, "/p/masik.dbf", d.fields, d.tags, test_options());
  work_area& m = other.open({"/p/masik"});
  EXPECT_THROW(m.table().copy_structure("/p/forghely.dbf"), store_error);
  EXPECT_FALSE(fs.exists("/p/forghely.dbf.tmp"));
  // Removing goes through the same check of use as the copy, so a file that is open in another
  // session stays.
  EXPECT_THROW(other.files().remove("/p/forghely.dbf"), store_error);
  EXPECT_TRUE(fs.exists("/p/forghely.dbf"));
}

TEST(record_locks, end_with_the_transaction_of_their_container) {
  memory_vfs fs;
  const std::filesystem::path folder = "/prog/D123456";
  testing::make_code_folder(fs, folder);
  {
    // The block closes this session before the two sessions under test open the container.
    program_session s(fs, folder);
    testing::fill_master_data(*s.areas);
  }
  program_session a(fs, folder);
  program_session b(fs, folder);
  work_area& ceg = a.areas->area("ceg");
  work_area& other = b.areas->area("ceg");
  ASSERT_TRUE(ceg.lock_record(1));
  EXPECT_FALSE(other.lock_record(1));
  // The lock on record 1 was taken before the transaction began, and the commit still releases it
  // without any call to unlock.
  a.tx().begin();
  ceg.table().replace_text(1, "varos", "Gyula");
  a.tx().commit();
  EXPECT_FALSE(ceg.holds_lock(1));
  ASSERT_TRUE(other.lock_record(1));  // and it sees the commit now
  EXPECT_EQ(other.table().record(1).text_trimmed("varos"), "Gyula");
  // A rollback releases record locks too, even when the transaction wrote nothing, so the other
  // session can lock the record next.
  b.tx().begin();
  b.tx().rollback();
  EXPECT_TRUE(ceg.lock_record(1));
  ceg.unlock_all();
}

// ---- Two real processes ----

// Runs `in_child` in a child process and `in_parent` here, each with the
// pipe ends to the other; the child then waits until the parent is done,
// and must end well.
void with_child(const std::function<void(int to_parent, int from_parent)>& in_child,
                const std::function<void(int from_child, int to_child)>& in_parent) {
  // "up" carries bytes from child to parent and "down" from parent to child. Both are made before
  // the fork, so both processes have them.
  int up[2];
  int down[2];
  ASSERT_EQ(::pipe(up), 0);
  ASSERT_EQ(::pipe(down), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, or the remaining tests would run twice. It
  // leaves by _exit, which also skips the destructors of the objects copied from the parent.
  if (child == 0) {
    in_child(up[1], down[0]);
    char c;
    if (::read(down[0], &c, 1) < 0) _exit(4);
    _exit(0);
  }
  // A failed ASSERT inside in_parent returns from that function alone, so the byte below is still
  // sent and the child can end.
  in_parent(up[0], down[1]);
  const char done = 'd';
  ASSERT_EQ(::write(down[1], &done, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child reports trouble by its exit status: 4 is a failed wait here, and the callbacks use
  // other numbers for their own steps.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
}

// Runs `hold` in a child process, which then keeps everything it opened
// until the parent is done with `probe`.
void with_child_holding(const std::function<void()>& hold, const std::function<void()>& probe) {
  with_child(
      [&](int to_parent, int) {
        // An exception cannot cross to the other process, so the child sends "x" when its locks
        // are held and "e" when taking them threw.
        char c = 'x';
        try {
          hold();
        } catch (...) {
          c = 'e';
        }
        if (::write(to_parent, &c, 1) != 1) _exit(3);
      },
      [&](int from_child, int) {
        char c = 0;
        ASSERT_EQ(::read(from_child, &c, 1), 1);
        // With the locks not in place the probe would prove nothing, so it is skipped.
        ASSERT_EQ(c, 'x') << "the child failed to take its locks";
        probe();
      });
}

template <class F>
std::chrono::milliseconds timed(F&& f) {
  // The steady clock is not moved by changes of the system time. The result is cut to whole
  // milliseconds.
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
    // The table object ends with SetUp, so the parent does not have the file open when a test
    // forks.
    tagged_table t =
        tagged_table::create(posix_vfs(), table_path, d.fields, d.tags, test_options());
    for (int i = 0; i < 3; ++i) t.append_blank();
  }
};

TEST_F(process_test, a_table_open_in_another_process_is_refused_at_once) {
  // Declared outside the callback, so the child's work areas stay open after "hold" returns. The
  // parent's copy stays null, because the fork gives each process its own memory.
  std::unique_ptr<work_areas> held;
  with_child_holding(
      [&] {
        held = std::make_unique<work_areas>(posix_vfs(), tmp.path(), test_options());
        work_area& w = held->open({table_path.string()});
        // A refused lock is turned into an exception, which the parent sees as "e".
        if (!w.lock_record(2) || !w.lock_record(3)) throw std::runtime_error("lock");
      },
      [&] {
        work_areas mine(posix_vfs(), tmp.path(), test_options());
        // The time limit shows that the refusal comes from a single attempt and not from waiting
        // for the other process.
        EXPECT_LT(timed([&] {
                    EXPECT_THROW(mine.open({table_path.string(), "x", "", share_mode::exclusive}),
                                 store_error);
                  }),
                  std::chrono::milliseconds(200));
        // Shared use beside the child's shared use is allowed. Of the three records only number 1
        // is free, since the child holds 2 and 3.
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
        // The rewrites run in the child before it reports, so the parent tries a file that has
        // already been replaced under exclusive use.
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
  // Read afresh from the disk: three records less the deleted one are two, and the widened column
  // shows that the second rewrite arrived as well.
  EXPECT_EQ(w.table().record_count(), 2u);
  EXPECT_EQ(w.table().fields()[1].def.width, 60);
}

// ---- The commit lock: waited for in the system's queue ----

// The real file system, counting the requests for the commit lock made
// through it.
class commit_lock_counter final : public vfs {
 public:
  int requests = 0;

  // Opened and created files are both wrapped, so a lock request cannot pass by the counter
  // whichever way the file was obtained.
  std::unique_ptr<vfs_file> open(const std::filesystem::path& p, open_mode m) override {
    return wrap(posix_vfs().open(p, m));
  }
  std::unique_ptr<vfs_file> create(const std::filesystem::path& p) override {
    return wrap(posix_vfs().create(p));
  }
  bool exists(const std::filesystem::path& p) override { return posix_vfs().exists(p); }
  void remove(const std::filesystem::path& p) override { posix_vfs().remove(p); }
  void rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
    posix_vfs().rename(a, b);
  }
  void sync_dir(const std::filesystem::path& p) override { posix_vfs().sync_dir(p); }
  std::int64_t mtime_ns(const std::filesystem::path& p) override { return posix_vfs().mtime_ns(p); }
  std::vector<folder_entry> list_folder(const std::filesystem::path& p) override {
    return posix_vfs().list_folder(p);
  }

 private:
  class file final : public vfs_file {
   public:
    // Takes ownership of the real file but only refers to the counter, so a file must not outlive
    // the vfs that made it.
    file(std::unique_ptr<vfs_file> f, int& requests) : f_(std::move(f)), requests_(requests) {}
    std::size_t read_at(std::uint64_t o, std::span<std::byte> b) override {
      return f_->read_at(o, b);
    }
    void write_at(std::uint64_t o, std::span<const std::byte> d) override { f_->write_at(o, d); }
    std::uint64_t size() override { return f_->size(); }
    void truncate(std::uint64_t s) override { f_->truncate(s); }
    void sync() override { f_->sync(); }
    bool try_lock(std::uint64_t o, std::uint64_t l, bool x) override {
      // The request is counted before it is passed on, so refused ones count too. A commit that
      // kept trying would show up as a number above 1.
      requests_ += o == lock_offsets::commit_byte;
      return f_->try_lock(o, l, x);
    }
    bool lock_waiting(std::uint64_t o, std::uint64_t l, bool x,
                      std::chrono::milliseconds t) override {
      // A wait is one request, however long it lasts.
      requests_ += o == lock_offsets::commit_byte;
      return f_->lock_waiting(o, l, x, t);
    }
    void unlock(std::uint64_t o, std::uint64_t l) override { f_->unlock(o, l); }

   private:
    std::unique_ptr<vfs_file> f_;
    int& requests_;
  };
  std::unique_ptr<vfs_file> wrap(std::unique_ptr<vfs_file> f) {
    return std::make_unique<file>(std::move(f), requests);
  }
};

using clock_ns = std::chrono::steady_clock;  // CLOCK_MONOTONIC: one clock for every process

struct commit_lock_test : ::testing::Test {
  testing::temp_folder tmp;
  std::filesystem::path folder;
  void SetUp() override {
    folder = tmp / "D123456";
    std::filesystem::create_directories(folder);
    testing::make_code_folder(posix_vfs(), folder);
    // The session that fills the tables closes with SetUp, before any test forks.
    program_session s(posix_vfs(), folder);
    testing::fill_master_data(*s.areas);
  }

  // Another process takes the container's commit lock and runs `hold`
  // with it (and the pipes to and from the parent), while the parent runs
  // `probe`; the child ends when the parent is done.
  using hold_fn = std::function<void(vfs_file& header, int to_parent, int from_parent)>;
  void with_commit_lock_held(const hold_fn& hold, const std::function<void(int, int)>& probe) {
    with_child(
        [&](int to_parent, int from_parent) {
          // The child opens the header for itself after the fork, so the lock is taken through its
          // own handle and not one shared with the parent.
          auto header = posix_vfs().open(folder / "balnex.dct", open_mode::read_write);
          if (!header->try_lock(lock_offsets::commit_byte, 1, true)) _exit(3);
          const char held = 'x';
          // The byte goes out only once the lock is held, so the parent's probe cannot start too
          // early.
          if (::write(to_parent, &held, 1) != 1) _exit(5);
          hold(*header, to_parent, from_parent);
        },
        [&](int from_child, int to_child) {
          char c = 0;
          ASSERT_EQ(::read(from_child, &c, 1), 1);
          probe(from_child, to_child);
        });
  }

  // A new session reads the value from the disk, so it shows what was committed and not what the
  // writing session remembers.
  std::string varos() {
    program_session s(posix_vfs(), folder);
    return s.table("ceg").record(1).text_trimmed("varos");
  }
};

TEST_F(commit_lock_test, a_commit_waits_in_the_queue_and_has_the_lock_once_it_is_let_go) {
  commit_lock_counter counted;
  program_session s(counted, folder);
  // The transaction and its change are made before the child takes the lock, so the commit is the
  // one step that has to wait.
  s.tx().begin();
  s.table("ceg").replace_text(1, "varos", "Eger");
  with_commit_lock_held(
      [](vfs_file& header, int to_parent, int) {
        // Gives the parent time to start its commit and be waiting when the lock is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The time is taken and sent before the unlock. Taken afterwards, it could be later than
        // the moment the parent got the lock, and the check that got is not before released could
        // fail.
        const std::int64_t released = clock_ns::now().time_since_epoch().count();
        if (::write(to_parent, &released, sizeof released) != sizeof released) _exit(6);
        header.unlock(lock_offsets::commit_byte, 1);
      },
      [&](int from_child, int) {
        // Opening the session may have asked for the lock as well, so the count starts again just
        // before the commit.
        counted.requests = 0;
        s.tx().commit();
        const std::int64_t got = clock_ns::now().time_since_epoch().count();
        std::int64_t released = 0;
        ASSERT_EQ(::read(from_child, &released, sizeof released), sizeof released);
        EXPECT_EQ(counted.requests, 1) << "the commit lock was asked for again and again";
        EXPECT_GE(got, released);
        ::testing::Test::RecordProperty("us_from_release_to_commit_end",
                                        std::to_string((got - released) / 1000));
        // The commit has to end within a second of the release. A waiter in the queue is woken by
        // it and does not sleep through a pause of its own.
        EXPECT_LT(got - released, std::chrono::nanoseconds(std::chrono::seconds(1)).count());
      });
  EXPECT_EQ(varos(), "Eger");
}

TEST_F(commit_lock_test, a_waiter_out_of_time_is_told_busy_and_leaves_no_lock_behind) {
  transaction_options quick;
  // A short limit, so that the two waits that are meant to fail take about 0.2 seconds each.
  quick.commit_lock_wait = std::chrono::milliseconds(200);
  program_session s(posix_vfs(), folder, quick);
  auto expect_busy = [](const std::function<void()>& f) {
    try {
      f();
      ADD_FAILURE() << "no busy";
    } catch (const store_error& e) {
      // Being busy is told from other store errors by its text, so the message has to keep that
      // word.
      EXPECT_NE(std::string(e.what()).find("busy"), std::string::npos) << e.what();
    }
  };
  with_commit_lock_held(
      [](vfs_file& header, int to_parent, int from_parent) {
        char c;
        // The child keeps the lock until the parent says go, so both attempts run out of time
        // however slow the machine is. Sending the byte back after the unlock tells the parent
        // that the lock is free.
        if (::read(from_parent, &c, 1) != 1) _exit(6);
        header.unlock(lock_offsets::commit_byte, 1);
        if (::write(to_parent, &c, 1) != 1) _exit(7);
      },
      [&](int from_child, int to_child) {
        // A write outside a transaction fails whole, and leaves no
        // transaction open.
        expect_busy([&] { s.table("ceg").replace_text(1, "varos", "Pécs"); });
        // The single write began a transaction of its own. After the failure it must be gone, and
        // the old value must still be read.
        EXPECT_EQ(s.tx().current(), transaction_engine::state::idle);
        EXPECT_EQ(s.table("ceg").record(1).text_trimmed("varos"), "Hajdúszoboszló");
        // A transaction's commit keeps the transaction, so nothing typed is
        // lost.
        s.tx().begin();
        // Inside a transaction the change itself does not need the commit lock, so only the commit
        // reports busy.
        s.table("ceg").replace_text(1, "varos", "Eger");
        expect_busy([&] { s.tx().commit(); });
        EXPECT_TRUE(s.tx().in_transaction());
        const char go = 'g';
        ASSERT_EQ(::write(to_child, &go, 1), 1);
        char c = 0;
        // Waits until the child has really let go of the lock. Without this the attempt below
        // could fail because of the child.
        ASSERT_EQ(::read(from_child, &c, 1), 1);
        // A wait left behind would have the lock by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A separate handle asks for the lock once, without waiting, so it succeeds only if nobody
        // holds it.
        auto probe = posix_vfs().open(folder / "balnex.dct", open_mode::read_write);
        EXPECT_TRUE(probe->try_lock(lock_offsets::commit_byte, 1, true));
        // Let go before the commit, which needs the same byte.
        probe->unlock(lock_offsets::commit_byte, 1);
        // The same transaction is committed a second time without repeating the change, and the
        // last check finds "Eger" on the disk.
        s.tx().commit();
      });
  EXPECT_EQ(varos(), "Eger");
}

}  // namespace
}  // namespace balnex::store
