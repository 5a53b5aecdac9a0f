// Four desks (processes) work on one container at once, with random
// prescription-sized transactions, and one of them is killed (SIGKILL) now
// and then and started again. Each desk:
//  - records new prescriptions (1 forg, 3 forgtet, 30 forgdat records) with
//    a serial taken under the value lock;
//  - changes existing prescriptions under the forg record's lock: a version
//    number written into the header, every line and every occasion, and
//    the last occasion deleted or recalled by the version's parity;
//  - writes the company record without a lock (the true conflicts);
// and holds each transaction open for a moment, as a user typing would, so
// that commits overlap. At the end: every committed transaction is there,
// none in part, no serial twice, no commit refused but for the company
// record, and every index agrees with its table. BALNEX_FULL_TESTS=1 runs
// 500 transactions a desk, otherwise 50.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "store/container/commit_conflict.h"
#include "store/crash/child_process.h"
#include "store/cursor/cursor.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::fork_child;
using testing::program_session;
using testing::serial_text;

constexpr int desks = 4;
constexpr int first_prescriptions = 20;

int transactions_per_desk() {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  return full && std::string(full) == "1" ? 500 : 50;
}

enum class report_kind : int { added, changed, company, conflict, lock_refused, failed };

struct report {
  report_kind kind;
  int serial = 0;
  int version = 0;
  bool reapplied = false;
  char text[200] = {};  // a failure's message, or the conflict's records
};

void send_text(int fd, report_kind kind, const std::string& text) {
  report r{kind};
  std::strncpy(r.text, text.c_str(), sizeof r.text - 1);
  testing::send(fd, r);
}

// The records of `t` whose sorszam is `serial`, deleted ones too, in the
// order of the sorszam tag.
std::vector<std::uint32_t> rows_of(tagged_table& t, int serial) {
  cursor c(t);
  c.set_order("sorszam");
  std::vector<std::uint32_t> out;
  c.show_deleted(true);
  for (bool on = c.seek(serial_text(serial)); on && c.record().raw("sorszam") == serial_text(serial);
       on = c.skip())
    out.push_back(c.recno());
  return out;
}

int version_of(tagged_table& forg, std::uint32_t recno) {
  const std::string v = forg.record(recno).text_trimmed("engszam");
  return v.empty() ? 0 : std::stoi(v);
}

// One desk: `count` transactions, each told to the parent once committed.
// Never returns.
[[noreturn]] void desk_forever(const std::filesystem::path& folder, int to_parent, int desk,
                               int count, unsigned seed) {
  try {
    program_session s(posix_vfs(), folder);
    std::mt19937 rng(seed);
    auto typing = [&] { std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000)); };
    work_area& forg = s.areas->area("forg");
    for (int done = 0; done < count; ++done) {
      const unsigned pick = rng() % 100;
      if (pick < 45) {
        s.tx().begin();
        const int serial = static_cast<int>(forg.take_next_value("sorszam", "sorszam"));
        testing::append_prescription(*s.areas, serial);
        typing();
        const commit_outcome o = s.tx().commit();
        testing::send(to_parent, report{report_kind::added, serial, 0, o.reapplied});
      } else if (pick < 85) {
        s.tx().refresh();
        const std::uint32_t n = forg.table().record_count_with_deleted();
        const std::uint32_t recno = 1 + rng() % n;
        if (!forg.lock_record(recno)) {
          testing::send(to_parent, report{report_kind::lock_refused});
          continue;
        }
        s.tx().begin();
        tagged_table& head = forg.table();
        const int serial = std::stoi(head.record(recno).text_trimmed("sorszam"));
        const int version = version_of(head, recno) + 1;
        head.replace_text(recno, "engszam", std::to_string(version));
        tagged_table& lines = s.table("forgtet");
        for (std::uint32_t r : rows_of(lines, serial)) lines.replace_number(r, "etbft", version);
        tagged_table& occasions = s.table("forgdat");
        const auto rows = rows_of(occasions, serial);
        for (std::uint32_t r : rows) occasions.replace_number(r, "kvaft", version);
        if (version % 2 == 1)
          occasions.delete_record(rows.back());
        else
          occasions.recall(rows.back());
        typing();
        const commit_outcome o = s.tx().commit();
        forg.unlock_all();
        testing::send(to_parent, report{report_kind::changed, serial, version, o.reapplied});
      } else {
        s.tx().begin();
        s.table("ceg").replace_text(1, "ejelnev",
                                    "desk" + std::to_string(desk) + "-" + std::to_string(done));
        typing();
        for (int attempt = 0;; ++attempt) {
          try {
            const commit_outcome o = s.tx().commit();
            testing::send(to_parent, report{report_kind::company, 0, 0, o.reapplied});
            break;
          } catch (const commit_conflict& e) {
            send_text(to_parent, report_kind::conflict, e.what());
            if (attempt == 20) throw;  // Save again, as the user would
          }
        }
      }
    }
    _exit(0);
  } catch (const std::exception& e) {
    send_text(to_parent, report_kind::failed, e.what());
    _exit(2);
  }
}

struct desk_process {
  pid_t pid = -1;
  int from = -1;
  int done = 0;  // transactions told
  bool finished = false;
};

TEST(desks_kill_test, four_desks_lose_nothing_committed_and_refuse_only_true_conflicts) {
  testing::temp_folder tmp;
  const auto folder = tmp / "D123456";
  std::filesystem::create_directories(folder);
  testing::make_code_folder(posix_vfs(), folder);
  {
    program_session s(posix_vfs(), folder);
    testing::fill_master_data(*s.areas);
    s.tx().begin();
    for (int n = 1; n <= first_prescriptions; ++n) testing::append_prescription(*s.areas, n);
    s.tx().commit();
  }
  const int per_desk = transactions_per_desk();
  std::mt19937 rng(20241025);
  std::map<int, int> versions;  // serial: the highest version told committed
  std::set<int> added;
  int conflicts = 0, reapplied = 0, refused_locks = 0, kills = 0;
  std::string failure;
  std::vector<desk_process> d(desks);
  auto start = [&](int i) {
    d[i].pid = fork_child(d[i].from, [&, i](int to_parent) {
      desk_forever(folder, to_parent, i, per_desk - d[i].done, rng());
    });
  };
  auto take = [&](desk_process& p, const report& r) {
    switch (r.kind) {
      case report_kind::added:
        EXPECT_TRUE(added.insert(r.serial).second) << "serial " << r.serial << " twice";
        versions[r.serial] = 0;
        break;
      case report_kind::changed:
        versions[r.serial] = std::max(versions[r.serial], r.version);
        break;
      case report_kind::company:
        break;
      case report_kind::conflict:
        ++conflicts;
        if (std::string(r.text).find("ceg.dbf record 1)") == std::string::npos)
          failure = std::string("a commit refused for something else: ") + r.text;
        return;  // the same transaction is saved again
      case report_kind::lock_refused:
        ++refused_locks;
        return;  // not a transaction: the desk tries another
      case report_kind::failed:
        failure = r.text;
        return;
    }
    reapplied += r.reapplied;
    ++p.done;
  };
  auto drain = [&](desk_process& p) {
    report r;
    while (testing::readable(p.from, 0) && testing::receive(p.from, r)) take(p, r);
  };
  for (int i = 0; i < desks; ++i) start(i);
  auto next_kill = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(per_desk);
  while (failure.empty()) {
    if (std::chrono::steady_clock::now() > deadline) {
      failure = "the desks did not finish in time";
      break;
    }
    bool all_finished = true;
    for (auto& p : d) {
      if (p.finished) continue;
      all_finished = false;
      drain(p);
      int status = 0;
      if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
        drain(p);
        ::close(p.from);
        p.finished = true;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          if (failure.empty()) failure = "a desk ended with status " + std::to_string(status);
        }
      }
    }
    if (all_finished) break;
    if (std::chrono::steady_clock::now() >= next_kill) {
      const int i = static_cast<int>(rng() % desks);
      if (!d[i].finished) {
        ::kill(d[i].pid, SIGKILL);
        int status = 0;
        ::waitpid(d[i].pid, &status, 0);
        drain(d[i]);
        ::close(d[i].from);
        ++kills;
        start(i);
      }
      next_kill = std::chrono::steady_clock::now() + std::chrono::milliseconds(50 + rng() % 150);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto& p : d) {
    if (!p.finished) {
      ::kill(p.pid, SIGKILL);
      ::waitpid(p.pid, nullptr, 0);
    }
  }
  ASSERT_EQ(failure, "");

  program_session s(posix_vfs(), folder);
  EXPECT_EQ(testing::tag_problems(*s.areas), "");
  tagged_table& forg = s.table("forg");
  tagged_table& lines = s.table("forgtet");
  tagged_table& occasions = s.table("forgdat");
  std::set<int> serials;
  for (std::uint32_t r = 1; r <= forg.record_count_with_deleted(); ++r) {
    const int serial = std::stoi(forg.record(r).text_trimmed("sorszam"));
    ASSERT_TRUE(serials.insert(serial).second) << "serial " << serial << " twice";
    const int version = version_of(forg, r);
    const auto told = versions.find(serial);
    const int least = told == versions.end() ? 0 : told->second;
    EXPECT_GE(version, least) << "a committed change of " << serial << " is lost";
    EXPECT_LE(version, least + 1) << serial;
    const auto l = rows_of(lines, serial);
    const auto o = rows_of(occasions, serial);
    ASSERT_EQ(l.size(), 3u) << serial;
    ASSERT_EQ(o.size(), 30u) << serial;
    for (std::uint32_t x : l)
      EXPECT_EQ(lines.record(x).number("etbft").value_or(Decimal(0)), Decimal(version)) << serial;
    for (std::uint32_t x : o)
      EXPECT_EQ(occasions.record(x).number("kvaft").value_or(Decimal(0)), Decimal(version))
          << serial;
    EXPECT_EQ(occasions.is_deleted(o.back()), version % 2 == 1) << serial;
  }
  for (int serial : added) EXPECT_TRUE(serials.contains(serial)) << "prescription " << serial;
  EXPECT_EQ(lines.record_count_with_deleted(), 3 * serials.size());
  EXPECT_EQ(occasions.record_count_with_deleted(), 30 * serials.size());
  ::testing::Test::RecordProperty("kills", kills);
  ::testing::Test::RecordProperty("true_conflicts", conflicts);
  ::testing::Test::RecordProperty("reapplied_commits", reapplied);
  ::testing::Test::RecordProperty("refused_locks", refused_locks);
  std::printf("kills %d, true conflicts %d, re-applied commits %d, locks refused %d\n", kills,
              conflicts, reapplied, refused_locks);
}

}  // namespace
}  // namespace balnex::store
