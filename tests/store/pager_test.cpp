#include "store/file/pager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "store/file/memory_vfs.h"

namespace balnex::store {
namespace {

using bytes = std::vector<std::byte>;
constexpr std::size_t ps = pager::page_size;

bytes pattern(std::size_t n, unsigned seed) {
  bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::byte(static_cast<unsigned char>(seed + i * 7));
  return b;
}

bytes read_all(pager& p) {
  bytes out(p.size());
  p.read(0, out);
  return out;
}

// What a redo journal does with the pager's output: starting from the file
// as last flushed, write every dirty page and set the length.
bytes replay(bytes file, const pager& p) {
  for (const auto& d : p.dirty_pages()) {
    std::size_t at = d.index * ps;
    if (file.size() < at + d.bytes.size()) file.resize(at + d.bytes.size());
    std::memcpy(file.data() + at, d.bytes.data(), d.bytes.size());
  }
  file.resize(p.size());
  return file;
}

// Random writes, truncates, flushes, discards and reads against a plain byte
// vector, with a cache of a few pages so that eviction and reloads happen.
// After every step the logical contents, the file and the journal replay
// must all agree with the model.
TEST(pager, random_operations_match_a_byte_model) {
  for (std::size_t cache : {1u, 3u, 64u}) {
    memory_vfs fs;
    fs.put_file("t.bin", pattern(3 * ps + 100, 1));
    pager p(fs.open("t.bin", open_mode::read_write), cache);
    bytes flushed = fs.file_bytes("t.bin");
    bytes model = flushed;
    std::mt19937 rng(static_cast<unsigned>(cache));
    for (int step = 0; step < 3000; ++step) {
      int op = static_cast<int>(rng() % 100);
      if (op < 55) {
        std::size_t at = rng() % (model.size() + 2 * ps);
        std::size_t len = rng() % (op < 10 ? 3 * ps : 200);
        bytes data = pattern(len, static_cast<unsigned>(step));
        p.write(at, data);
        if (model.size() < at + len) model.resize(at + len);
        std::memcpy(model.data() + at, data.data(), len);
      } else if (op < 65) {
        std::size_t to = rng() % (model.size() + ps + 1);
        p.truncate(to);
        model.resize(to);
      } else if (op < 75) {
        ASSERT_EQ(replay(flushed, p), model) << "step " << step;
        p.flush();
        flushed = model;
        ASSERT_EQ(fs.file_bytes("t.bin"), model) << "step " << step;
        EXPECT_FALSE(p.dirty());
      } else if (op < 80) {
        p.discard();
        model = flushed;
      } else if (!model.empty()) {
        // Short reads through the cache, and long ones past it that mix
        // cached, uncached and never-written pages.
        const bool through = op % 2 == 1;
        std::size_t at = rng() % model.size();
        std::size_t len =
            std::min<std::size_t>(rng() % (through ? 4 * ps : 300), model.size() - at);
        bytes out(len);
        if (through)
          p.read_through(at, out);
        else
          p.read(at, out);
        ASSERT_TRUE(std::equal(out.begin(), out.end(), model.begin() + static_cast<long>(at)))
            << "step " << step;
      }
      ASSERT_EQ(p.size(), model.size());
    }
    ASSERT_EQ(read_all(p), model);
  }
}

TEST(pager, file_is_untouched_until_flush_and_discard_restores_it) {
  memory_vfs fs;
  fs.put_file("a", pattern(ps + 10, 3));
  const bytes before = fs.file_bytes("a");
  int writes = 0;
  fs.set_hook(
      [&](const vfs_event& e) { writes += e.op == vfs_op::write || e.op == vfs_op::truncate; });
  pager p(fs.open("a", open_mode::read_write));
  p.write(5, pattern(20, 9));
  p.write(3 * ps, pattern(10, 4));  // leaves a gap that reads as zeros
  EXPECT_TRUE(p.dirty());
  EXPECT_EQ(writes, 0);
  bytes gap(10);
  p.read(2 * ps, gap);
  EXPECT_EQ(gap, bytes(10));
  auto dirty = p.dirty_pages();
  ASSERT_EQ(dirty.size(), 4u);  // the page written, the gap pages and the last
  EXPECT_EQ(dirty.back().bytes.size(), 10u);
  p.discard();
  EXPECT_EQ(read_all(p), before);
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(writes, 0);
}

// A page read after a truncate holds zeros past the cut; when the truncate
// is discarded, that page must not be served for the restored bytes.
TEST(pager, discarding_a_truncate_restores_the_cut_bytes) {
  memory_vfs fs;
  const bytes original = pattern(2 * ps, 5);
  fs.put_file("a", original);
  pager p(fs.open("a", open_mode::read_write));
  p.truncate(ps + 100);
  bytes one(10);
  p.read(ps + 50, one);  // loads the cut page
  p.discard();
  EXPECT_EQ(read_all(p), original);
}

TEST(pager, read_past_the_end_throws_and_views_stay_in_one_page) {
  memory_vfs fs;
  fs.put_file("a", pattern(2 * ps, 0));
  pager p(fs.open("a", open_mode::read_write));
  bytes out(10);
  EXPECT_THROW(p.read(2 * ps - 5, out), store_error);
  EXPECT_THROW(p.read(UINT64_MAX - 2, out), store_error);
  EXPECT_EQ(p.view(ps - 4, 8).size(), 0u);  // crosses a page boundary
  EXPECT_EQ(p.view(2 * ps - 4, 8).size(), 0u);
  auto v = p.view(ps + 4, 8);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0], pattern(2 * ps, 0)[ps + 4]);
  auto w = p.view_for_write(8, 2);
  ASSERT_EQ(w.size(), 2u);
  w[0] = std::byte{0x55};
  EXPECT_TRUE(p.dirty());
  p.flush();
  EXPECT_EQ(fs.file_bytes("a")[8], std::byte{0x55});
}

TEST(pager, invalidate_rereads_a_file_changed_under_it) {
  memory_vfs fs;
  fs.put_file("a", pattern(100, 0));
  pager p(fs.open("a", open_mode::read_write));
  EXPECT_EQ(read_all(p), pattern(100, 0));
  fs.put_file("b", pattern(50, 1));
  auto other = fs.open("a", open_mode::read_write);
  other->truncate(0);
  other->write_at(0, pattern(50, 1));
  p.invalidate();
  EXPECT_EQ(read_all(p), pattern(50, 1));
}

}  // namespace
}  // namespace balnex::store
