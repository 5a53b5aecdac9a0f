// Desks in real processes on the local file system: two desks whose
// transactions overlap both keep their prescription, and two or four desks
// pressing New at once get serials of their own, also when some of them
// give theirs back by Undo.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <set>

#include "store/crash/child_process.h"
#include "store/cursor/cursor.h"
#include "store/store_test_support.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::fork_child;
using testing::program_session;
using testing::serial_text;

struct desks_process_test : ::testing::Test {
  testing::temp_folder tmp;
  std::filesystem::path folder = tmp / "D123456";
  void SetUp() override {
    std::filesystem::create_directories(folder);
    testing::make_code_folder(posix_vfs(), folder);
    program_session s(posix_vfs(), folder);
    testing::fill_master_data(*s.areas);
    for (int n = 1; n <= 5; ++n) testing::append_prescription(*s.areas, n);
  }
};

// A one-way channel from the parent to a child.
struct go_signal {
  int fds[2];
  go_signal() {
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  }
  void wait() {
    char c;
    if (::read(fds[0], &c, 1) != 1) _exit(5);
  }
  void give() {
    const char c = 'g';
    if (::write(fds[1], &c, 1) != 1) throw std::runtime_error("pipe write failed");
  }
};

struct commit_report {
  bool ok = false;
  bool reapplied = false;
  std::uint32_t header_was = 0;
  std::uint32_t header_now = 0;
};

std::size_t rows_of(tagged_table& t, int serial) {
  std::size_t n = 0;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    n += t.record(r).raw("sorszam") == serial_text(serial);
  return n;
}

// Both desks open a transaction and append a prescription (1 forg, 3
// forgtet, 30 forgdat records); each commits only once the other has
// written everything, the second after the first has committed.
TEST_F(desks_process_test, two_desks_with_overlapping_transactions_keep_both_prescriptions) {
  go_signal go[2];
  int from[2];
  pid_t pid[2];
  for (int d = 0; d < 2; ++d) {
    pid[d] = fork_child(from[d], [&, d](int to_parent) {
      commit_report r;
      try {
        program_session s(posix_vfs(), folder);
        s.tx().begin();
        testing::append_prescription(*s.areas, 6 + d);
        cursor& pointer = s.areas->area("forg").pointer();
        pointer.go_bottom();
        r.header_was = pointer.recno();
        testing::send(to_parent, r);  // written, not committed
        go[d].wait();
        r.reapplied = s.tx().commit().reapplied;
        r.header_now = pointer.recno();
        r.ok = pointer.record().raw("sorszam") == serial_text(6 + d);
      } catch (...) {
        r.ok = false;
      }
      testing::send(to_parent, r);
      _exit(0);
    });
  }
  commit_report written[2], committed[2];
  for (int d = 0; d < 2; ++d) ASSERT_TRUE(testing::receive(from[d], written[d]));
  EXPECT_EQ(written[0].header_was, 6u);
  EXPECT_EQ(written[1].header_was, 6u) << "both appended as record 6 in their own view";
  for (int d = 0; d < 2; ++d) {
    go[d].give();
    ASSERT_TRUE(testing::receive(from[d], committed[d]));
  }
  for (int d = 0; d < 2; ++d) {
    ::waitpid(pid[d], nullptr, 0);
    ::close(from[d]);
    EXPECT_TRUE(committed[d].ok) << "desk " << d;
  }
  EXPECT_FALSE(committed[0].reapplied);
  EXPECT_TRUE(committed[1].reapplied);
  EXPECT_EQ(committed[1].header_now, 7u) << "the later desk's header moved past the other's";

  program_session s(posix_vfs(), folder);
  EXPECT_EQ(testing::tag_problems(*s.areas), "");
  for (int serial : {6, 7}) {
    EXPECT_EQ(rows_of(s.table("forg"), serial), 1u) << serial;
    EXPECT_EQ(rows_of(s.table("forgtet"), serial), 3u) << serial;
    EXPECT_EQ(rows_of(s.table("forgdat"), serial), 30u) << serial;
  }
}

struct taken {
  int serial = 0;
  bool kept = false;  // committed with a record; false: given back by Undo
};

// `desks` processes, started together, each take `rounds` serials with
// take_next_value, committing a prescription with most of them and rolling
// back the others.
void desks_press_new_at_once(const std::filesystem::path& folder, int desks, int rounds) {
  go_signal start;
  std::vector<int> from(desks);
  std::vector<pid_t> pid(desks);
  for (int d = 0; d < desks; ++d) {
    pid[d] = fork_child(from[d], [&, d](int to_parent) {
      try {
        program_session s(posix_vfs(), folder);
        work_area& forg = s.areas->area("forg");
        start.wait();
        for (int k = 0; k < rounds; ++k) {
          s.tx().begin();
          forg.pointer().append_blank();  // New appends the blank record first
          const int serial = static_cast<int>(forg.take_next_value("sorszam", "sorszam"));
          const bool keep = (k + d) % 4 != 0;
          if (keep) {
            forg.pointer().replace_raw("sorszam", serial_text(serial));
            s.tx().commit();
          } else {
            s.tx().rollback();
          }
          testing::send(to_parent, taken{serial, keep});
        }
      } catch (...) {
        testing::send(to_parent, taken{-1, false});
      }
      _exit(0);
    });
  }
  for (int d = 0; d < desks; ++d) start.give();
  std::map<int, int> kept;  // serial: how many desks kept it
  int given_back = 0;
  for (int d = 0; d < desks; ++d) {
    taken t;
    while (testing::receive(from[d], t)) {
      ASSERT_GT(t.serial, 0) << "desk " << d << " failed";
      if (t.kept)
        ++kept[t.serial];
      else
        ++given_back;
    }
    ::waitpid(pid[d], nullptr, 0);
    ::close(from[d]);
  }
  for (const auto& [serial, n] : kept) EXPECT_EQ(n, 1) << "serial " << serial;
  EXPECT_EQ(kept.size() + given_back, static_cast<std::size_t>(desks * rounds));
  program_session s(posix_vfs(), folder);
  EXPECT_EQ(testing::tag_problems(*s.areas), "");
  std::set<int> in_table;
  tagged_table& forg = s.table("forg");
  for (std::uint32_t r = 1; r <= forg.record_count_with_deleted(); ++r) {
    const std::string serial = forg.record(r).text_trimmed("sorszam");
    ASSERT_FALSE(serial.empty());
    EXPECT_TRUE(in_table.insert(std::stoi(serial)).second) << "serial " << serial << " twice";
  }
  for (const auto& [serial, n] : kept) EXPECT_TRUE(in_table.contains(serial)) << serial;
  // A value given back is taken again: the serials stay dense up to the
  // last one given back after the others were committed.
  EXPECT_LE(*in_table.rbegin(), 5 + desks * rounds);
}

TEST_F(desks_process_test, two_desks_pressing_new_at_once_get_serials_of_their_own) {
  desks_press_new_at_once(folder, 2, 40);
}

TEST_F(desks_process_test, four_desks_pressing_new_at_once_get_serials_of_their_own) {
  desks_press_new_at_once(folder, 4, 25);
}

}  // namespace
}  // namespace balnex::store
