// Both file systems behind vfs: the same contract, run on each; then what
// only one of them has (memory_vfs's hook and crash image, the real
// locks between two opens of one file).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/file/vfs.h"

namespace balnex::store {
namespace {

using testing::to_bytes;
using testing::to_string;

std::string read_all(vfs_file& f) {
  std::string s(f.size(), '\0');
  EXPECT_EQ(f.read_at(0, std::as_writable_bytes(std::span(s))), s.size());
  return s;
}

void contract(vfs& fs, const std::filesystem::path& dir) {
  const auto a = dir / "a.dbf", b = dir / "b.dbf";
  EXPECT_FALSE(fs.exists(a));
  EXPECT_EQ(fs.mtime_ns(a), 0);
  EXPECT_THROW(fs.open(a, open_mode::read_only), store_error);
  {
    auto f = fs.create(a);
    f->write_at(0, to_bytes("hello"));
    f->write_at(8, to_bytes("!"));  // the gap reads as zeros
    EXPECT_EQ(read_all(*f), std::string("hello\0\0\0!", 9));
    std::string tail(20, 'x');
    EXPECT_EQ(f->read_at(7, std::as_writable_bytes(std::span(tail))), 2u);  // short only at the end
    f->truncate(4);
    EXPECT_EQ(f->size(), 4u);
    f->sync();
  }
  EXPECT_TRUE(fs.exists(a));
  EXPECT_NE(fs.mtime_ns(a), 0);
  {
    auto ro = fs.open(a, open_mode::read_only);
    EXPECT_EQ(read_all(*ro), "hell");
    EXPECT_ANY_THROW(ro->write_at(0, to_bytes("x")));
  }
  fs.create(b)->write_at(0, to_bytes("old"));
  fs.rename(a, b);  // replaces b
  fs.sync_dir(dir);
  EXPECT_FALSE(fs.exists(a));
  EXPECT_EQ(read_all(*fs.open(b, open_mode::read_write)), "hell");
  fs.remove(b);
  fs.remove(b);  // missing is no error
  EXPECT_FALSE(fs.exists(b));
  EXPECT_THROW(fs.rename(a, b), store_error);
}

void locks(vfs& fs, const std::filesystem::path& file) {
  fs.create(file)->write_at(0, to_bytes("x"));
  auto one = fs.open(file, open_mode::read_write);
  auto two = fs.open(file, open_mode::read_write);
  const std::uint64_t rec = 1'000'000'001;  // beyond the data, as dBASE-family programs lock
  EXPECT_TRUE(one->try_lock(rec, 1, true));
  EXPECT_FALSE(two->try_lock(rec, 1, true));
  EXPECT_FALSE(two->try_lock(rec, 1, false));
  EXPECT_TRUE(two->try_lock(rec + 1, 1, true));  // the next record is free
  EXPECT_TRUE(one->try_lock(rec, 1, true));      // again by the holder: no conflict with itself
  {
    // Closing another handle of the file keeps the locks of this one.
    auto three = fs.open(file, open_mode::read_only);
  }
  EXPECT_FALSE(two->try_lock(rec, 1, false));
  one->unlock(rec, 1);
  EXPECT_TRUE(two->try_lock(rec, 1, false));
  auto four = fs.open(file, open_mode::read_write);
  EXPECT_TRUE(four->try_lock(rec, 1, false));  // shared with shared
  EXPECT_FALSE(one->try_lock(rec - 5, 10, true));
  two.reset();  // a closed handle's locks go with it
  four.reset();
  EXPECT_TRUE(one->try_lock(rec - 5, 10, true));
}

// A lock waited for: refused when the limit passes first, and then none is
// taken; granted once the holder lets go (another thread stands for another
// process).
void waits(vfs& fs, const std::filesystem::path& file) {
  using std::chrono::milliseconds;
  fs.create(file)->write_at(0, to_bytes("x"));
  auto holder = fs.open(file, open_mode::read_write);
  auto waiter = fs.open(file, open_mode::read_write);
  auto third = fs.open(file, open_mode::read_write);
  const std::uint64_t byte = 0x7FFFFFF0;
  ASSERT_TRUE(holder->try_lock(byte, 1, true));
  EXPECT_FALSE(waiter->lock_waiting(byte, 1, false, milliseconds(0)));
  EXPECT_FALSE(waiter->lock_waiting(byte, 1, true, milliseconds(100)));
  holder->unlock(byte, 1);
  EXPECT_TRUE(third->try_lock(byte, 1, true));
  third->unlock(byte, 1);

  ASSERT_TRUE(holder->try_lock(byte, 1, true));
  std::atomic<bool> let_go{false};
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(300));
    let_go = true;
    holder->unlock(byte, 1);
  });
  EXPECT_TRUE(waiter->lock_waiting(byte, 1, true, milliseconds(10000)));
  EXPECT_TRUE(let_go);
  other.join();
  EXPECT_FALSE(third->try_lock(byte, 1, false));
  EXPECT_TRUE(waiter->lock_waiting(byte, 1, true, milliseconds(0)));  // its own: no conflict
  waiter->unlock(byte, 1);
  EXPECT_TRUE(third->try_lock(byte, 1, true));
}

TEST(vfs, memory_vfs_keeps_the_contract) {
  memory_vfs fs;
  contract(fs, "dir");
  locks(fs, "dir/l.dbf");
  waits(fs, "dir/w.dbf");
}

TEST(vfs, posix_vfs_keeps_the_contract) {
  testing::temp_folder dir;
  contract(posix_vfs(), dir.path());
  locks(posix_vfs(), dir / "l.dbf");
  waits(posix_vfs(), dir / "w.dbf");
}

TEST(vfs, the_hook_sees_every_change_and_can_stop_it) {
  memory_vfs fs;
  std::vector<std::string> seen;
  fs.set_hook([&](const vfs_event& e) {
    static const char* names[] = {"create", "write",  "truncate", "sync",
                                  "rename", "remove", "sync_dir"};
    seen.push_back(std::string(names[static_cast<int>(e.op)]) + " " + e.path.string() +
                   (e.to.empty() ? "" : ">" + e.to.string()) +
                   (e.op == vfs_op::write
                        ? " " + std::to_string(e.offset) + "+" + std::to_string(e.length)
                        : ""));
    if (e.op == vfs_op::truncate) throw store_error("stop");
  });
  auto f = fs.create("d/a");
  f->write_at(3, to_bytes("xy"));
  EXPECT_THROW(f->truncate(0), store_error);
  f->sync();
  fs.rename("d/a", "d/b");
  fs.sync_dir("d");
  fs.remove("d/b");
  EXPECT_EQ(seen,
            (std::vector<std::string>{"create d/a", "write d/a 3+2", "truncate d/a", "sync d/a",
                                      "rename d/a>d/b", "sync_dir d", "remove d/b"}));
  EXPECT_EQ(f->size(), 5u);  // the stopped truncate did not happen
}

TEST(vfs, the_crash_image_holds_only_what_was_made_durable) {
  memory_vfs fs;
  fs.put_file("d/old", to_bytes("old"));
  {
    auto f = fs.create("d/new");
    f->write_at(0, to_bytes("synced"));
    f->sync();
    f->write_at(0, to_bytes("SYNCED and more"));  // not synced
  }
  auto image = fs.crash_image();
  EXPECT_FALSE(image->exists("d/new")) << "its folder entry was never synced";
  fs.sync_dir("d");
  image = fs.crash_image();
  EXPECT_EQ(to_string(image->file_bytes("d/new")), "synced");
  fs.rename("d/new", "d/old");
  image = fs.crash_image();
  EXPECT_EQ(to_string(image->file_bytes("d/old")), "old");  // the rename is not durable yet
  fs.sync_dir("d");
  image = fs.crash_image();
  EXPECT_EQ(to_string(image->file_bytes("d/old")), "synced");
  EXPECT_FALSE(image->exists("d/new"));
}

}  // namespace
}  // namespace balnex::store
