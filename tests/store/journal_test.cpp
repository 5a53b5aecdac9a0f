#include "store/container/journal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "store/container/journal_crc.h"
#include "store/container/journal_replay.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"

namespace balnex::store {
namespace {

using testing::to_bytes;
constexpr std::size_t ps = pager::page_size;

TEST(journal_crc, is_the_crc_32_of_zlib) {
  EXPECT_EQ(crc32(to_bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(to_bytes("")), 0u);
  // In pieces it is the same as in one go.
  const auto all = to_bytes("The quick brown fox jumps over the lazy dog, twice over");
  const auto s = std::span(all);
  EXPECT_EQ(crc32(s.subspan(13), crc32(s.first(13))), crc32(s));
}

// Two files changed through pagers, as a commit sees them.
struct changed_files {
  memory_vfs fs;
  std::unique_ptr<pager> a;
  std::unique_ptr<pager> b;

  changed_files() {
    fs.put_file("d/a.dbf", std::vector<std::byte>(3 * ps + 100, std::byte{'a'}));
    fs.put_file("d/a.cdx", std::vector<std::byte>(2 * ps, std::byte{'x'}));
    a = std::make_unique<pager>(fs.open("d/a.dbf", open_mode::read_write));
    b = std::make_unique<pager>(fs.open("d/a.cdx", open_mode::read_write));
    const auto text = to_bytes("changed");
    a->write(ps + 17, text);
    a->write(3 * ps + 90, to_bytes("past the old end of the file"));  // grows the last page
    b->write(5, text);
    b->truncate(ps + 10);
  }

  journal_frame frame(journal_stamp stamp = {7, 1}) const {
    return {
        stamp, 1, {{"a.dbf", a->size(), a->dirty_pages()}, {"a.cdx", b->size(), b->dirty_pages()}}};
  }
};

TEST(journal_frame, decodes_what_it_encoded) {
  changed_files c;
  const journal_frame f = c.frame();
  std::vector<std::byte> bytes;
  encode_frame(f, bytes);
  ASSERT_EQ(declared_frame_length(bytes), bytes.size());
  auto back = decode_frame(bytes, {7, 1});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sequence, 1u);
  ASSERT_EQ(back->files.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back->files[i].name, f.files[i].name);
    EXPECT_EQ(back->files[i].final_size, f.files[i].final_size);
    ASSERT_EQ(back->files[i].pages.size(), f.files[i].pages.size());
    for (std::size_t k = 0; k < f.files[i].pages.size(); ++k) {
      EXPECT_EQ(back->files[i].pages[k].index, f.files[i].pages[k].index);
      const auto& x = back->files[i].pages[k].bytes;
      const auto& y = f.files[i].pages[k].bytes;
      EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end()));
    }
  }
  // Trailing bytes after the frame (the next frame) do not disturb it.
  bytes.resize(bytes.size() + 100, std::byte{0x55});
  EXPECT_TRUE(decode_frame(bytes, {7, 1}));
}

TEST(journal_frame, refuses_every_torn_or_damaged_frame) {
  changed_files c;
  std::vector<std::byte> bytes;
  encode_frame(c.frame(), bytes);
  for (std::size_t n = 0; n < bytes.size(); n += 97)
    EXPECT_FALSE(decode_frame(std::span(bytes).first(n), {7, 1})) << "cut at " << n;
  EXPECT_FALSE(decode_frame(std::span(bytes).first(bytes.size() - 1), {7, 1}));
  std::mt19937 rng(1);
  for (int i = 0; i < 200; ++i) {
    auto damaged = bytes;
    damaged[rng() % damaged.size()] ^= std::byte{static_cast<std::uint8_t>(1u << (rng() % 8))};
    EXPECT_FALSE(decode_frame(damaged, {7, 1}));
  }
  EXPECT_FALSE(decode_frame(bytes, {8, 1})) << "a frame of another generation";
  EXPECT_FALSE(decode_frame(bytes, {7, 2})) << "a frame of another epoch";
}

TEST(journal_frame, holds_only_names_inside_the_container_folder) {
  for (const std::string& bad :
       std::vector<std::string>{"", "/etc/passwd", "../forg.dbf", "a/../../b", "c:forg.dbf", "a\\b",
                                std::string("a\0b", 3), "a//b", "./a"}) {
    EXPECT_FALSE(valid_journal_name(bad)) << bad;
    journal_frame f{{1, 1}, 1, {{bad, 0, {}}}};
    std::vector<std::byte> out;
    EXPECT_THROW(encode_frame(f, out), std::invalid_argument) << bad;
  }
  EXPECT_TRUE(valid_journal_name("forg.dbf"));
  EXPECT_TRUE(valid_journal_name("sub/forg.cdx"));
}

TEST(journal_frame, refuses_pages_that_do_not_fit_the_final_size) {
  const std::vector<std::byte> page(ps, std::byte{1});
  std::vector<std::byte> out;
  journal_frame beyond{{1, 1}, 1, {{"a.dbf", ps, {{1, page}}}}};
  EXPECT_THROW(encode_frame(beyond, out), std::invalid_argument);
  journal_frame short_page{{1, 1}, 1, {{"a.dbf", 2 * ps, {{0, std::span(page).first(10)}}}}};
  EXPECT_THROW(encode_frame(short_page, out), std::invalid_argument);
  journal_frame unordered{{1, 1}, 1, {{"a.dbf", 3 * ps, {{1, page}, {0, page}}}}};
  EXPECT_THROW(encode_frame(unordered, out), std::invalid_argument);
}

// Replaying a frame gives the files flush() would give, and replaying it
// again changes nothing.
TEST(journal_replay, reproduces_a_flush_and_is_idempotent) {
  changed_files c;
  std::vector<std::byte> bytes;
  encode_frame(c.frame(), bytes);

  memory_vfs& fs = c.fs;
  auto before_a = fs.file_bytes("d/a.dbf");
  auto before_b = fs.file_bytes("d/a.cdx");
  c.a->flush();
  c.b->flush();
  const auto flushed_a = fs.file_bytes("d/a.dbf");
  const auto flushed_b = fs.file_bytes("d/a.cdx");
  ASSERT_NE(flushed_a, before_a);

  fs.put_file("d/a.dbf", before_a);
  fs.put_file("d/a.cdx", before_b);
  journal log(fs.create("d/balnex.jnl"), "d/balnex.jnl");
  log.write_header({7, 1});
  log.write_frame(journal::frames_start, bytes);
  for (int round = 0; round < 2; ++round) {
    journal_replay replay(fs, "d");
    std::size_t frames = 0;
    const auto end =
        log.scan(journal::frames_start, {7, 1}, [&](const journal_frame& f, std::uint64_t) {
          replay.apply(f);
          ++frames;
        });
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(end, journal::frames_start + bytes.size());
    replay.sync_all();
    EXPECT_EQ(fs.file_bytes("d/a.dbf"), flushed_a);
    EXPECT_EQ(fs.file_bytes("d/a.cdx"), flushed_b);
  }
}

TEST(journal_scan, stops_at_the_first_invalid_frame_or_one_of_another_epoch) {
  memory_vfs fs;
  journal log(fs.create("j"), "j");
  const std::vector<std::byte> page(ps, std::byte{3});
  auto frame = [&](std::uint64_t epoch, std::uint64_t seq) {
    std::vector<std::byte> one;
    encode_frame({{9, epoch}, seq, {{"t.dbf", ps, {{0, page}}}}}, one);
    return one;
  };
  // An earlier epoch left six frames; the present one has written three
  // over them, and a fourth was torn.
  std::uint64_t at = journal::frames_start;
  for (std::uint64_t seq = 1; seq <= 6; ++seq) {
    const auto f = frame(1, seq);
    log.write_frame(at, f);
    at += f.size();
  }
  log.write_header({9, 2});
  EXPECT_EQ(log.read_epoch(9), 2u);
  EXPECT_EQ(log.read_epoch(8), std::nullopt) << "a header of another generation";
  std::vector<std::uint64_t> ends;
  at = journal::frames_start;
  for (std::uint64_t seq = 1; seq <= 3; ++seq) {
    const auto f = frame(2, seq);
    log.write_frame(at, f);
    at += f.size();
    ends.push_back(at);
  }
  auto torn = frame(2, 4);
  torn.resize(torn.size() / 2);
  log.write_frame(at, torn);
  std::vector<std::uint64_t> seen;
  const auto end =
      log.scan(journal::frames_start, {9, 2}, [&](const journal_frame& f, std::uint64_t e) {
        seen.push_back(f.sequence);
        EXPECT_EQ(e, ends[f.sequence - 1]);
      });
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(end, ends[2]);
  // Without the torn one, the next old frame stops the scan by its epoch.
  const auto whole = frame(2, 4);
  log.write_frame(at, whole);
  EXPECT_EQ(log.scan(ends[1], {9, 2}, [](const journal_frame&, std::uint64_t) {}),
            at + whole.size());
  // A damaged header is an empty journal.
  log.write_frame(3, std::vector<std::byte>(1, std::byte{0xEE}));
  EXPECT_EQ(log.read_epoch(9), std::nullopt);
}

TEST(journal_replay, skips_files_that_no_longer_exist) {
  memory_vfs fs;
  const std::vector<std::byte> page(100, std::byte{3});
  journal_replay replay(fs, "d");
  replay.apply({{1, 1}, 1, {{"gone.dbf", 100, {{0, page}}}}});
  replay.sync_all();
  EXPECT_FALSE(fs.exists("d/gone.dbf"));
}

}  // namespace
}  // namespace balnex::store
