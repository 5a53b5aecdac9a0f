#include "store/container/transaction.h"

#include <gtest/gtest.h>

#include "store/container/container.h"
#include "store/container/container_header.h"
#include "store/container/journal.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::serial_text;
using testing::snapshot;
using testing::tag_problems;
using testing::test_options;
using testing::write_prescription;

const std::filesystem::path folder = "/prog/D123456";

struct session : testing::program_session {
  explicit session(vfs& fs, transaction_options options = {})
      : program_session(fs, folder, options) {}
};

struct transaction_test : ::testing::Test {
  memory_vfs fs;
  void SetUp() override {
    testing::make_code_folder(fs, folder);
    session s(fs);
    testing::fill_master_data(*s.areas);
    for (int n = 1; n <= 5; ++n) write_prescription(*s.areas, n);
  }
};

// The frames of the journal that still count.
std::size_t pending_frames(memory_vfs& fs) {
  const auto header = fs.file_bytes(folder / "balnex.dct");
  const auto generation = decode_container_generation(header);
  journal log(fs.open(folder / "balnex.jnl", open_mode::read_only), "balnex.jnl");
  const auto epoch = log.read_epoch(generation.value());
  std::size_t n = 0;
  if (epoch)
    log.scan(journal::frames_start, {*generation, *epoch},
             [&](const journal_frame&, std::uint64_t) { ++n; });
  return n;
}

// "" when the session opened every index as it found it; else why not.
std::string rebuilt_indexes(session& s) {
  std::string out;
  for (const char* name : {"forg", "forgtet", "forgdat", "ceg"})
    if (const auto& r = s.table(name).index_was_rebuilt()) out += r->detail + "; ";
  return out;
}

bool is_data_file(const std::filesystem::path& p) {
  return p.extension() == ".dbf" || p.extension() == ".cdx";
}

TEST_F(transaction_test, a_commit_writes_one_journal_frame_and_syncs_once) {
  session s(fs);
  s.tx().begin();
  write_prescription(*s.areas, 6);
  std::vector<vfs_event> events;
  fs.set_hook([&](const vfs_event& e) { events.push_back(e); });
  s.tx().commit();
  fs.set_hook({});

  int syncs = 0;
  bool journal_synced = false;
  for (const auto& e : events) {
    if (e.op == vfs_op::sync) {
      ++syncs;
      EXPECT_EQ(e.path.filename(), "balnex.jnl");
      journal_synced = true;
    }
    if (e.op == vfs_op::write && e.path.filename() == "balnex.jnl") {
      EXPECT_FALSE(journal_synced);
    }
    // Invariant 1: no page of a table or index before the frame is durable.
    if (is_data_file(e.path)) {
      EXPECT_TRUE(journal_synced) << e.path;
    }
  }
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const vfs_event& e) {
                            return e.op == vfs_op::write && e.path.filename() == "balnex.jnl";
                          }),
            1);

  // A power loss now keeps the commit: the journal is replayed on open.
  const auto expected = snapshot(*s.areas);
  auto image = fs.crash_image();
  session after(*image);
  EXPECT_GE(after.db->recovered_frames(), 1u);
  EXPECT_EQ(snapshot(*after.areas), expected);
  EXPECT_EQ(tag_problems(*after.areas), "");
}

TEST_F(transaction_test, a_rollback_brings_back_fields_marks_records_counts_and_tags) {
  session s(fs);
  const auto before = snapshot(*s.areas);
  tagged_table& forg = s.table("forg");
  tagged_table& forgdat = s.table("forgdat");
  const std::uint32_t forg_count = forg.record_count();
  const std::uint32_t forgdat_count = forgdat.record_count();

  s.tx().begin();
  forg.replace_text(2, "taj", "999999999");
  forg.replace_text(3, "sorszam", "   333");  // a key field: its tags change
  forgdat.delete_record(7);
  write_prescription(*s.areas, 6);
  // Reads inside the transaction see its own writes.
  cursor& c = s.areas->area("forg").pointer();
  c.set_order("sorszam");
  EXPECT_TRUE(c.seek(serial_text(6)));
  EXPECT_TRUE(c.seek("   333"));
  EXPECT_EQ(forg.record_count(), forg_count + 1);
  EXPECT_EQ(forgdat.record_count(), forgdat_count + 30 - 1);
  EXPECT_EQ(forg.record(2).text_trimmed("taj"), "999999999");

  s.tx().rollback();
  EXPECT_EQ(snapshot(*s.areas), before);
  EXPECT_EQ(forg.record_count(), forg_count);
  EXPECT_EQ(forgdat.record_count(), forgdat_count);
  EXPECT_FALSE(forgdat.is_deleted(7));
  EXPECT_EQ(tag_problems(*s.areas), "");
  EXPECT_FALSE(c.seek(serial_text(6)));
  EXPECT_FALSE(c.seek("   333"));
  EXPECT_TRUE(c.seek(serial_text(3)));
  EXPECT_EQ(c.recno(), 3u);
}

TEST_F(transaction_test, misuse_is_refused_with_a_clear_text) {
  session s(fs);
  EXPECT_THROW(s.tx().commit(), store_error);
  EXPECT_THROW(s.tx().rollback(), store_error);
  s.tx().begin();
  try {
    s.tx().begin();
    FAIL() << "a second begin was accepted";
  } catch (const store_error& e) {
    EXPECT_NE(std::string(e.what()).find("a transaction is already open"), std::string::npos);
  }
  EXPECT_TRUE(s.tx().in_transaction());
  // A table with changes of the open transaction cannot be closed.
  s.table("forg").replace_text(1, "taj", "1");
  EXPECT_THROW(s.areas->close("forg"), store_error);
  EXPECT_TRUE(s.areas->is_open("forg"));
  EXPECT_THROW(s.areas->close_all(), store_error);
  s.tx().rollback();
  EXPECT_TRUE(s.areas->close("forg"));
}

TEST_F(transaction_test, a_forgotten_commit_rolls_back) {
  session s(fs);
  const auto before = snapshot(*s.areas);
  {
    transaction_guard guard(s.tx());
    write_prescription(*s.areas, 6);
  }
  EXPECT_FALSE(s.tx().in_transaction());
  EXPECT_EQ(snapshot(*s.areas), before);
  try {
    transaction_guard guard(s.tx());
    write_prescription(*s.areas, 7);
    throw std::runtime_error("the form failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(snapshot(*s.areas), before);
  {
    transaction_guard guard(s.tx());
    write_prescription(*s.areas, 8);
    guard.commit();
  }
  EXPECT_EQ(s.table("forg").record_count(), before.at("forg").size() + 1);
}

// Outside a transaction each write is a transaction of its own, durable
// when its call returns; record locks taken outside one stay held.
TEST_F(transaction_test, a_write_outside_a_transaction_is_durable_when_its_call_returns) {
  session s(fs);
  const std::uint64_t before = s.tx().commits();
  work_area& ceg = s.areas->area("ceg");
  ASSERT_TRUE(ceg.lock_record(1));
  ceg.table().replace_text(1, "varos", "Debrecen");
  s.table("cikkek").append_blank();
  EXPECT_EQ(s.tx().commits(), before + 2);
  EXPECT_TRUE(ceg.holds_lock(1));
  {
    auto image = fs.crash_image();  // a power cut now
    session after(*image);
    EXPECT_EQ(after.table("ceg").record(1).text_trimmed("varos"), "Debrecen");
    EXPECT_EQ(after.table("cikkek").record_count(), 4u);
    EXPECT_EQ(tag_problems(*after.areas), "");
  }
  // A transaction begun and rolled back afterwards takes nothing with it.
  s.tx().begin();
  s.table("forg").replace_text(1, "taj", "1");
  s.tx().rollback();
  EXPECT_EQ(s.table("ceg").record(1).text_trimmed("varos"), "Debrecen");
  EXPECT_EQ(s.table("forg").record(1).text_trimmed("taj"), std::to_string(100000000 + 7));
  ceg.unlock_all();
}

// A write whose own commit fails throws, and leaves neither its change nor
// an open transaction behind.
TEST_F(transaction_test, a_write_outside_a_transaction_whose_commit_fails_leaves_nothing) {
  session s(fs);
  const auto before = snapshot(*s.areas);
  bool armed = true;  // the frame's write fails, the write that voids it does not
  fs.set_hook([&](const vfs_event& e) {
    if (armed && e.op == vfs_op::write && e.path.filename() == "balnex.jnl") {
      armed = false;
      throw store_error("disk full");
    }
  });
  EXPECT_THROW(s.table("forg").replace_text(1, "taj", "1"), store_error);
  armed = true;
  EXPECT_THROW(s.table("forgdat").append_blank(), store_error);
  fs.set_hook({});
  EXPECT_EQ(s.tx().current(), transaction_engine::state::idle);
  EXPECT_EQ(snapshot(*s.areas), before);
  EXPECT_EQ(tag_problems(*s.areas), "");
  s.table("forg").replace_text(1, "taj", "2");
  session other(fs);
  EXPECT_EQ(other.table("forg").record(1).text_trimmed("taj"), "2");
}

TEST_F(transaction_test, the_journal_is_emptied_by_checkpoints_and_at_close) {
  transaction_options small;
  small.checkpoint_bytes = 100 * 1024;
  {
    session s(fs, small);
    std::size_t most = 0;
    for (int n = 6; n < 16; ++n) {
      s.tx().begin();
      write_prescription(*s.areas, n);
      s.tx().commit();
      most = std::max(most, pending_frames(fs));
    }
    EXPECT_GT(s.tx().checkpoints(), 0u);
    EXPECT_LT(most, 5u);
    // The journal file keeps its length; the checkpoints reuse it.
    EXPECT_LT(fs.file_bytes(folder / "balnex.jnl").size(), 3 * small.checkpoint_bytes);
    s.tx().begin();
    write_prescription(*s.areas, 16);
    s.tx().commit();
    EXPECT_GT(pending_frames(fs), 0u);
  }
  EXPECT_EQ(pending_frames(fs), 0u);
  // What the checkpoints synced survives a power loss with an empty journal.
  auto image = fs.crash_image();
  session s(*image);
  EXPECT_EQ(s.db->recovered_frames(), 0u);
  EXPECT_EQ(s.table("forg").record_count(), 16u);
  EXPECT_EQ(tag_problems(*s.areas), "");
}

// Two processes of the program on one container (two sessions on one file
// system behave like two processes: handles, locks and files are shared).
TEST_F(transaction_test, another_process_sees_a_commit_and_commits_over_it) {
  session a(fs);
  session b(fs);
  // b reads first, so it has the pages cached.
  EXPECT_EQ(b.table("ceg").record(1).text_trimmed("varos"), "Hajdúszoboszló");
  a.tx().begin();
  a.table("ceg").replace_text(1, "varos", "Eger");
  a.tx().commit();
  b.tx().refresh();
  EXPECT_EQ(b.table("ceg").record(1).text_trimmed("varos"), "Eger");

  // Overlapping transactions on other records: the later commit makes its
  // change again on the tables as the earlier one left them.
  a.tx().begin();
  b.tx().begin();
  a.table("forg").replace_text(1, "taj", "111111111");
  b.table("forg").replace_text(2, "taj", "222222222");
  EXPECT_FALSE(a.tx().commit().reapplied);
  EXPECT_TRUE(b.tx().commit().reapplied);
  EXPECT_EQ(b.table("forg").record(1).text_trimmed("taj"), "111111111");
  EXPECT_EQ(b.table("forg").record(2).text_trimmed("taj"), "222222222");
  a.tx().refresh();
  EXPECT_EQ(a.table("forg").record(2).text_trimmed("taj"), "222222222");
  EXPECT_EQ(tag_problems(*a.areas), "");
  EXPECT_EQ(tag_problems(*b.areas), "");
}

// A record written under its lock outside a transaction is committed when
// the lock goes: the next process to lock it reads it as written, and its
// own change cannot be refused for overlapping a commit still pending.
TEST_F(transaction_test, unlocking_commits_what_was_written_under_the_lock) {
  session a(fs);
  session b(fs);
  work_area& ceg_a = a.areas->area("ceg");
  work_area& ceg_b = b.areas->area("ceg");
  ASSERT_TRUE(ceg_a.lock_record(1));
  ceg_a.table().replace_text(1, "varos", "Eger");
  ceg_a.unlock_record(1);

  ASSERT_TRUE(ceg_b.lock_record(1));
  EXPECT_EQ(ceg_b.table().record(1).text_trimmed("varos"), "Eger");
  ceg_b.table().replace_text(1, "varos", "Gyula");
  ceg_b.unlock_all();

  ASSERT_TRUE(ceg_a.lock_record(1));
  EXPECT_EQ(ceg_a.table().record(1).text_trimmed("varos"), "Gyula");
  ceg_a.unlock_all();
  EXPECT_EQ(tag_problems(*a.areas), "");
}

// A process that dies after its frame is durable but before writing it into
// the tables: the next commit of a live process applies the frame first.
TEST_F(transaction_test, a_live_process_completes_the_commit_of_one_that_died) {
  session live(fs);
  auto dead = std::make_unique<session>(fs);
  dead->tx().begin();
  write_prescription(*dead->areas, 6);
  bool synced = false;
  struct killed {};
  fs.set_hook([&](const vfs_event& e) {
    if (e.op == vfs_op::sync && e.path.filename() == "balnex.jnl") {
      synced = true;
      return;
    }
    if (synced) throw killed{};
  });
  EXPECT_THROW(dead->tx().commit(), killed);
  fs.set_hook({});
  EXPECT_EQ(dead->tx().current(), transaction_engine::state::error);
  EXPECT_THROW(dead->tx().begin(), store_error);
  dead.reset();

  // The live process read its pages before the repair: its change is made
  // again over the dead one's commit.
  live.tx().begin();
  live.table("ceg").replace_text(1, "varos", "Pécs");
  EXPECT_TRUE(live.tx().commit().reapplied);
  EXPECT_EQ(live.table("forg").record_count(), 6u);
  EXPECT_EQ(live.table("ceg").record(1).text_trimmed("varos"), "Pécs");
  EXPECT_EQ(live.table("ceg").record(1).number("tbsorsz"), Decimal(6));
  session next(fs);
  EXPECT_EQ(rebuilt_indexes(next), "") << "the repair gave the indexes their tables' stamps";
  EXPECT_EQ(tag_problems(*live.areas), "");
}

// A committer killed between writing its frame and syncing it leaves a
// frame that counts but may be in the system's cache only. Whoever
// completes it makes it durable first: a power loss after some of its pages
// reached the files would otherwise leave part of a transaction behind.
TEST_F(transaction_test, a_dead_committer_s_unsynced_frame_is_made_durable_before_it_is_applied) {
  session live(fs);
  auto dead = std::make_unique<session>(fs);
  dead->tx().begin();
  write_prescription(*dead->areas, 6);
  bool written = false;
  struct killed {};
  fs.set_hook([&](const vfs_event& e) {
    if (written) throw killed{};
    if (e.op == vfs_op::write && e.path.filename() == "balnex.jnl") written = true;
  });
  EXPECT_THROW(dead->tx().commit(), killed);
  fs.set_hook({});
  dead.reset();
  ASSERT_EQ(pending_frames(fs), 1u);

  std::vector<std::string> order;
  fs.set_hook([&](const vfs_event& e) {
    if (e.op == vfs_op::sync && e.path.filename() == "balnex.jnl")
      order.push_back("journal synced");
    if (e.op == vfs_op::write && is_data_file(e.path)) order.push_back("table written");
  });
  live.tx().begin();  // takes the commit lock to see the files whole
  live.table("ceg").replace_text(1, "varos", "Pécs");
  live.tx().commit();
  fs.set_hook({});
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "journal synced");
  EXPECT_EQ(live.table("forg").record_count(), 6u);
  EXPECT_EQ(tag_problems(*live.areas), "");
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

// An I/O error while the frame is written or synced: the transaction is
// rolled back, and its frame never counts, although its bytes may have
// reached the disk whole.
TEST_F(transaction_test, a_commit_that_fails_before_the_journal_sync_leaves_no_trace) {
  for (const vfs_op failing : {vfs_op::write, vfs_op::sync}) {
    session s(fs);
    const auto before = snapshot(*s.areas);
    s.tx().begin();
    write_prescription(*s.areas, 6);
    bool failed = false;
    fs.set_hook([&](const vfs_event& e) {
      if (!failed && e.op == failing && e.path.filename() == "balnex.jnl") {
        failed = true;
        throw store_error("disk full");
      }
    });
    EXPECT_THROW(s.tx().commit(), store_error);
    fs.set_hook({});
    EXPECT_EQ(s.tx().current(), transaction_engine::state::idle);
    EXPECT_EQ(snapshot(*s.areas), before);
    EXPECT_EQ(pending_frames(fs), 0u);
    {
      auto image = fs.crash_image();
      session after(*image);
      EXPECT_EQ(snapshot(*after.areas), before);
    }
    s.tx().begin();
    write_prescription(*s.areas, 7);
    s.tx().commit();
    EXPECT_EQ(s.table("forg").record_count(), before.at("forg").size() + 1);
  }
}

TEST_F(transaction_test, a_table_open_twice_follows_the_commits_of_the_other_area) {
  session s(fs);
  work_area& again = s.areas->open({(folder / "FORG.DBF").string(), "masik"});
  EXPECT_TRUE(again.in_container()) << "found by its full path, it is still a container table";
  EXPECT_EQ(again.table().record(1).text_trimmed("taj"), std::to_string(100000000 + 7));
  s.tx().begin();
  s.table("forg").replace_text(1, "taj", "123123123");
  s.tx().commit();
  EXPECT_EQ(again.table().record(1).text_trimmed("taj"), "123123123");
  // Two areas writing one table in one transaction would overwrite each
  // other's pages: refused, and rolled back.
  s.tx().begin();
  s.table("forg").replace_text(1, "taj", "1");
  again.table().replace_text(2, "taj", "2");
  EXPECT_THROW(s.tx().commit(), store_error);
  EXPECT_FALSE(s.tx().in_transaction());
  EXPECT_EQ(again.table().record(1).text_trimmed("taj"), "123123123");
  EXPECT_EQ(tag_problems(*s.areas), "");
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

// A checkpoint empties the journal only after the files of every frame in
// it are synced, also frames of another process that this one has only
// seen through a refresh.
TEST_F(transaction_test, a_checkpoint_syncs_the_files_of_another_process_s_commits) {
  session b(fs);
  b.table("ceg").replace_text(1, "varos", "Eger");  // b's own frame: ceg
  session a(fs);
  a.tx().begin();
  testing::append_prescription(*a.areas, 6);
  a.tx().commit();
  b.tx().refresh();
  b.tx().checkpoint();
  auto image = fs.crash_image();
  session after(*image);
  EXPECT_EQ(after.table("forg").record_count(), 6u);
  EXPECT_EQ(after.table("forgdat").record_count(), 6u * 30);
  EXPECT_EQ(tag_problems(*after.areas), "");
}

// Opening the container while another process has it open, with frames
// not yet checkpointed, leaves the tables and their indexes as they are:
// nothing is replayed over them and no index is rebuilt.
TEST_F(transaction_test, a_second_open_beside_a_live_process_rebuilds_no_index) {
  session a(fs);
  a.tx().begin();
  write_prescription(*a.areas, 6);
  a.tx().commit();
  ASSERT_GT(pending_frames(fs), 0u);
  session b(fs);
  EXPECT_EQ(rebuilt_indexes(b), "");
  EXPECT_EQ(b.table("forg").record_count(), 6u);
  EXPECT_EQ(tag_problems(*b.areas), "");
}

// Frames replayed after a crash leave indexes that the next open takes as
// they are (a_live_process_completes_the_commit_of_one_that_died shows the
// same of a repaired tail).
TEST_F(transaction_test, replayed_frames_leave_indexes_with_their_tables_stamps) {
  session a(fs);
  a.tx().begin();
  write_prescription(*a.areas, 6);
  a.tx().commit();
  auto image = fs.crash_image();  // the frame is durable, the tables not
  {
    session after(*image);
    EXPECT_GT(after.db->recovered_frames(), 0u);
    EXPECT_EQ(rebuilt_indexes(after), "");
  }
  session again(*image);
  EXPECT_EQ(rebuilt_indexes(again), "");
  EXPECT_EQ(again.table("forg").record_count(), 6u);
  EXPECT_EQ(tag_problems(*again.areas), "");
}

}  // namespace
}  // namespace balnex::store
