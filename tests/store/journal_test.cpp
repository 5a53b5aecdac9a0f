/*
 * Builds journal frames, damages them, scans and replays them, and at last recovers whole code
 * folders from them, all on in-memory files. The first tests work on the bytes of a single frame,
 * the next on a journal holding several, and the last on a container whose commit was cut short. A
 * frame belongs to a stamp of generation and epoch, and is accepted only when it is intact and its
 * stamp is the one asked for. The recovery tests imitate a crash either by throwing from the file
 * system's hook or by copying the files while a session is still open.
 */
#include "store/container/journal.h"
#include "store/container/journal_refused.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "store/container/container.h"
#include "store/container/container_header.h"
#include "store/file/crc32.h"
#include "store/container/journal_replay.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::to_bytes;
constexpr std::size_t ps = pager::page_size;

TEST(journal_crc, is_the_crc_32_of_zlib) {
  // This is the published check value of CRC-32 for these nine digits, so a wrong polynomial, bit
  // order or final inversion shows at once.
  EXPECT_EQ(crc32(to_bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(to_bytes("")), 0u);
  // In pieces it is the same as in one go.
  const auto all = to_bytes("The quick brown fox jumps over the lazy dog, twice over");
  const auto s = std::span(all);
  // The checksum of the first 13 bytes is passed as the start value for the rest, which is how a
  // long run can be summed piece by piece.
  EXPECT_EQ(crc32(s.subspan(13), crc32(s.first(13))), crc32(s));
}

// Two files changed through pagers, as a commit sees them.
struct changed_files {
  // Declared before the pagers, so it is destroyed after them: they hold files opened from it.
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
    // These 28 bytes start 90 bytes into page 3, which held 100, so the file grows from 3 * ps +
    // 100 to 3 * ps + 118 bytes and its last page stays a partial one.
    a->write(3 * ps + 90, to_bytes("past the old end of the file"));  // grows the last page
    b->write(5, text);
    // Cuts the second page down to 10 bytes, so the pair covers a file that grows and one that
    // shrinks.
    b->truncate(ps + 10);
  }

  // The pages come from the pagers' dirty pages, so a frame has to be taken and encoded before the
  // pagers are flushed.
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
      // Comparing with both ends given also fails on pages of unequal length, which matters
      // because a file's last page may be shorter than ps.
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
  // Cutting at every 97th byte keeps the test quick and starts with an empty frame. The loop can
  // step over the last byte, so the cut one byte short is checked by itself below.
  for (std::size_t n = 0; n < bytes.size(); n += 97)
    EXPECT_FALSE(decode_frame(std::span(bytes).first(n), {7, 1})) << "cut at " << n;
  EXPECT_FALSE(decode_frame(std::span(bytes).first(bytes.size() - 1), {7, 1}));
  std::mt19937 rng(1);
  for (int i = 0; i < 200; ++i) {
    auto damaged = bytes;
    // Flips one bit of one byte. An exclusive or with a set bit changes the byte for certain, so
    // no round decodes an undamaged frame by chance; the fixed seed makes a failure repeatable.
    damaged[rng() % damaged.size()] ^= std::byte{static_cast<std::uint8_t>(1u << (rng() % 8))};
    EXPECT_FALSE(decode_frame(damaged, {7, 1}));
  }
  // Here the bytes are intact and only the stamp differs. Without this check, frames left in the
  // journal from earlier use would be replayed over newer data.
  EXPECT_FALSE(decode_frame(bytes, {8, 1})) << "a frame of another generation";
  EXPECT_FALSE(decode_frame(bytes, {7, 2})) << "a frame of another epoch";
}

TEST(journal_frame, holds_only_names_inside_the_container_folder) {
  // The explicit length of 3 keeps the zero byte inside the name; built from the literal alone,
  // the string would end at "a" and be a valid name.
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
  // A file of ps bytes has page 0 only; page 1 would start exactly at its end.
  journal_frame beyond{{1, 1}, 1, {{"a.dbf", ps, {{1, page}}}}};
  EXPECT_THROW(encode_frame(beyond, out), std::invalid_argument);
  // Page 0 is not the last page of a file of 2 * ps bytes, so it must be full, not 10 bytes long.
  journal_frame short_page{{1, 1}, 1, {{"a.dbf", 2 * ps, {{0, std::span(page).first(10)}}}}};
  EXPECT_THROW(encode_frame(short_page, out), std::invalid_argument);
  // Both pages fit into 3 * ps bytes; only their order is wrong, as indexes must rise.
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
  // Guards the test itself: if the flush had changed nothing, a replay that did nothing would pass
  // too.
  ASSERT_NE(flushed_a, before_a);

  fs.put_file("d/a.dbf", before_a);
  fs.put_file("d/a.cdx", before_b);
  journal log(fs.create("d/balnex.jnl"), "d/balnex.jnl");
  log.write_header({7, 1});
  log.write_frame(journal::frames_start, bytes);
  // The first round starts from the old files, the second from files that already hold the frame,
  // as after a crash in the middle of a recovery. Each has a journal_replay of its own, so nothing
  // is carried over in memory.
  for (int round = 0; round < 2; ++round) {
    journal_replay replay(fs, "d");
    std::uint64_t end = 0;
    EXPECT_EQ(replay.replay(log, journal::frames_start, {7, 1}, &end), 1u);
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
  // The frames differ only in epoch and sequence, so those of the second epoch lie exactly over
  // those of the first, and old frame 5 begins right where new frame 4 ends.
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
  // Rewriting the header with epoch 2 is enough to make the six old frames void; they are not
  // erased.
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
  // Half of the new frame 4 now lies over the start of the old frame 4, so neither of them is
  // whole.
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
  // A scan may begin at any frame boundary: from the end of frame 2 it reads frames 3 and 4 and
  // returns the end of the latter.
  EXPECT_EQ(log.scan(ends[1], {9, 2}, [](const journal_frame&, std::uint64_t) {}),
            at + whole.size());
  // A damaged header is an empty journal.
  log.write_frame(3, std::vector<std::byte>(1, std::byte{0xEE}));
  EXPECT_EQ(log.read_epoch(9), std::nullopt);
}

// ---- Recovery on open: a frame is checked whole before any of it is written ----

const std::filesystem::path folder = "/prog/D123456";

// A frame decoded into bytes of its own, to be changed and sealed again.
struct owned_frame {
  struct file {
    std::string name;
    std::uint64_t final_size = 0;
    std::vector<std::pair<std::uint64_t, std::vector<std::byte>>> pages;
  };
  journal_stamp stamp;
  std::uint64_t sequence = 0;
  std::vector<file> files;

  // The reference points into the vector and is good only until files grows. A name that is not
  // there throws, so a damage case cannot quietly change nothing.
  file& named(std::string_view name) {
    for (file& f : files)
      if (f.name == name) return f;
    throw std::logic_error("the frame does not hold " + std::string(name));
  }
  // Encoding seals the changed frame with a fresh checksum, so recovery has to find the damage by
  // its meaning. encode_frame still refuses bad names and pages that do not fit, so a damage case
  // must leave the frame encodable.
  std::vector<std::byte> bytes() const {
    journal_frame f{stamp, sequence, {}};
    for (const file& x : files) {
      journal_file_image image{x.name, x.final_size, {}};
      for (const auto& [index, b] : x.pages) image.pages.push_back({index, b});
      f.files.push_back(std::move(image));
    }
    std::vector<std::byte> out;
    encode_frame(f, out);
    return out;
  }
};

// The folder's one pending frame, read from its journal.
owned_frame pending_frame(memory_vfs& fs) {
  const auto generation = decode_container_generation(fs.file_bytes(folder / "balnex.dct"));
  journal log(fs.open(folder / "balnex.jnl", open_mode::read_only), "balnex.jnl");
  // value() throws when the generation or the epoch cannot be read, so a broken setup is not taken
  // for an empty journal.
  const journal_stamp stamp{generation.value(), log.read_epoch(*generation).value()};
  std::vector<owned_frame> frames;
  log.scan(journal::frames_start, stamp, [&](const journal_frame& f, std::uint64_t) {
    owned_frame o{f.stamp, f.sequence, {}};
    for (const auto& image : f.files) {
      o.files.push_back({image.name, image.final_size, {}});
      for (const auto& p : image.pages)
        o.files.back().pages.emplace_back(p.index,
                                          std::vector<std::byte>(p.bytes.begin(), p.bytes.end()));
    }
    frames.push_back(std::move(o));
  });
  if (frames.size() != 1) throw std::logic_error("not one pending frame");
  return frames.front();
}

using file_map = std::map<std::filesystem::path, std::vector<std::byte>>;
file_map every_file(const memory_vfs& fs) {
  file_map out;
  for (const auto& p : fs.list()) out[p] = fs.file_bytes(p);
  return out;
}

// The files made, removed or changed since `before`.
std::vector<std::filesystem::path> changes(const memory_vfs& fs, const file_map& before) {
  const file_map now = every_file(fs);
  std::vector<std::filesystem::path> out;
  for (const auto& [path, bytes] : now)
    if (!before.contains(path) || before.at(path) != bytes) out.push_back(path);
  // The first loop sees only files that exist now, so the removed ones need a pass of their own.
  for (const auto& [path, bytes] : before)
    if (!now.contains(path)) out.push_back(path);
  return out;
}

// A code folder whose last commit died right after its frame was synced:
// the tables do not hold it yet, the next open applies it.
class journal_recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::make_code_folder(fs, folder);
    {
      // This session ends before the next one begins, and its closing checkpoint leaves the
      // journal to the one commit below.
      testing::program_session s(fs, folder);
      testing::fill_master_data(*s.areas);
    }
    testing::program_session s(fs, folder);
    s.db->transactions().begin();
    testing::write_prescription(*s.areas, 1);
    bool synced = false;
    struct killed {};
    // The hook lets the journal's sync through and throws at the next file operation, so the frame
    // is complete but no table has been written.
    fs.set_hook([&](const vfs_event& e) {
      if (synced) throw killed{};
      synced = e.op == vfs_op::sync && e.path.filename() == "balnex.jnl";
    });
    EXPECT_THROW(s.db->transactions().commit(), killed);
    // The hook must go before SetUp ends: it refers to the local synced, which is destroyed before
    // the session, and the session may still touch files as it closes.
    fs.set_hook({});
  }
  memory_vfs fs;
};

// Nothing is lost to a refusal: once the folder fits the frame again, the
// next open applies it.
TEST_F(journal_recovery, a_refused_frame_is_applied_once_its_files_are_back) {
  fs.rename(folder / "forgtet.dbf", folder / "forgtet.sav");
  EXPECT_THROW(container::open(fs, folder), journal_refused);
  fs.rename(folder / "forgtet.sav", folder / "forgtet.dbf");
  testing::program_session s(fs, folder);
  EXPECT_EQ(s.db->recovered_frames(), 1u);
  EXPECT_EQ(s.table("forg").record_count(), 1u);
  EXPECT_EQ(s.table("forgtet").record_count(), 3u);
  EXPECT_EQ(testing::tag_problems(*s.areas), "");
}

// A frame may meet its file shorter than its commit did: a later frame
// shrank the file and reached it before the process died. That is no
// damage, and the file is not grown back on the way.
TEST(journal_recovery_sizes, a_file_a_later_frame_shrank_is_no_damage) {
  memory_vfs fs;
  testing::make_code_folder(fs, folder);
  memory_vfs killed;
  {
    testing::program_session s(fs, folder);
    testing::fill_master_data(*s.areas);
    for (int serial = 1; serial <= 5; ++serial) testing::write_prescription(*s.areas, serial);
    s.tx().checkpoint();  // the journal begins with the next commit
    s.tx().begin();
    // This frame records forgdat.dbf at its full length, while the next one empties it. Replaying
    // the first by its own size would grow the file back.
    s.table("forgdat").replace_number(1, "terit", Decimal(1));  // not its last page
    s.tx().commit();
    s.tx().begin();
    s.table("forgdat").zap();
    s.tx().commit();
    // The process dies here, before its closing checkpoint.
    for (const auto& p : fs.list()) killed.put_file(p, fs.file_bytes(p));
  }
  // For a truncate event the offset is the new size, so this holds the greatest length forgdat.dbf
  // was set to during recovery; it stays 0 if there was no such event.
  std::uint64_t largest = 0;
  killed.set_hook([&](const vfs_event& e) {
    if (e.op == vfs_op::truncate && e.path.filename() == "forgdat.dbf")
      largest = std::max(largest, e.offset);
  });
  testing::program_session again(killed, folder);
  killed.set_hook({});
  EXPECT_LT(largest, pager::page_size) << "forgdat.dbf was grown back";
  // Both frames count as recovered, though the second undoes what the first did to forgdat.
  EXPECT_EQ(again.db->recovered_frames(), 2u);
  EXPECT_EQ(again.table("forgdat").record_count_with_deleted(), 0u);
  EXPECT_EQ(again.table("forg").record_count(), 5u);
  EXPECT_EQ(testing::tag_problems(*again.areas), "");
}

// A frame that passes its checksum but cannot be right is applied neither
// in part nor whole: the container is not opened, nor created anew over
// it, the message says what is wrong, and the journal stays as it was.
TEST_F(journal_recovery, a_frame_that_does_not_fit_the_folder_is_refused_and_kept) {
  struct damage_case {
    const char* what;
    std::function<void(memory_vfs&, owned_frame&)> damage;
    std::vector<const char*> message;  // parts of the message
  };
  const damage_case cases[] = {
      {"a file that is gone",
       [](memory_vfs& files, owned_frame&) {
         files.rename(folder / "forgtet.dbf", folder / "forgtet.sav");
       },
       {"forgtet.dbf", "does not exist"}},
      {"a page far past any table",
       [](memory_vfs&, owned_frame& f) {
         auto& file = f.named("forg.cdx");
         const std::uint64_t far = std::uint64_t{1} << 30;
         file.pages.emplace_back(far, std::vector<std::byte>(ps, std::byte{7}));
         // Makes the added page exactly the last one, so the encoder accepts the frame and only
         // the limit on sizes can refuse it.
         file.final_size = (far + 1) * ps;
       },
       {"forg.cdx", "limit"}},
      {"a size far past any table",
       [](memory_vfs&, owned_frame& f) {
         auto& file = f.named("forgdat.dbf");
         // A short page is allowed only at the end of a file. Once the size grows it would no
         // longer be last, and encoding would throw before recovery was reached.
         std::erase_if(file.pages, [](const auto& p) { return p.second.size() != ps; });
         file.final_size = std::uint64_t{1} << 40;
       },
       {"forgdat.dbf", "limit"}},
      {"a size its pages do not reach",
       [](memory_vfs&, owned_frame& f) {
         auto& file = f.named("forgdat.dbf");
         std::erase_if(file.pages, [](const auto& p) { return p.second.size() != ps; });
         // Adds 64 MiB that neither the file nor any page of the frame fills.
         file.final_size += 64 << 20;
       },
       {"forgdat.dbf", "without contents"}},
      {"the journal itself",
       [](memory_vfs&, owned_frame& f) { f.named("ceg.dbf").name = "balnex.jnl"; },
       {"balnex.jnl", "the container's own"}},
      {"a file the container does not list",
       [](memory_vfs& files, owned_frame& f) {
         // The file is a copy of ceg.dbf, so it exists and is a proper table; the one thing wrong
         // is that the container does not list it.
         files.put_file(folder / "tbhiba.dbf", files.file_bytes(folder / "ceg.dbf"));
         f.named("ceg.dbf").name = "tbhiba.dbf";
       },
       {"tbhiba.dbf", "not a table of the container"}},
      {"a file named twice",
       [](memory_vfs&, owned_frame& f) { f.files.push_back(f.named("ceg.dbf")); },
       {"ceg.dbf", "twice"}},
  };
  const file_map sound = every_file(fs);
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    memory_vfs damaged;
    for (const auto& [path, bytes] : sound) damaged.put_file(path, bytes);
    owned_frame frame = pending_frame(damaged);
    c.damage(damaged, frame);
    auto jnl = damaged.file_bytes(folder / "balnex.jnl");
    const auto sealed = frame.bytes();
    // The changed frame may be longer or shorter than the old one, so the journal grows when
    // needed and is never cut. The header before frames_start stays, and with it the stamp the
    // frame is checked against.
    jnl.resize(std::max(jnl.size(), journal::frames_start + sealed.size()));
    std::copy(sealed.begin(), sealed.end(), jnl.begin() + journal::frames_start);
    damaged.put_file(folder / "balnex.jnl", jnl);
    // Taken after the damage, so that changes() shows only what open or create did.
    const file_map before = every_file(damaged);

    // Both run on the same files: create must meet the folder just as the refused open left it.
    for (const char* how : {"open", "create"}) {
      try {
        if (std::string(how) == "open")
          container::open(damaged, folder);
        else
          container::create(damaged, folder);
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test as well.
        ADD_FAILURE() << how << " went through";
      } catch (const journal_refused& e) {
        EXPECT_EQ(e.folder(), folder) << how;
        for (const char* part : c.message)
          EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << how << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find("balnex.jnl"), std::string::npos) << e.what();
      }
      EXPECT_EQ(changes(damaged, before), std::vector<std::filesystem::path>{}) << how;
    }
  }
}

}  // namespace
}  // namespace balnex::store
