// A child process commits prescriptions in a loop on the real file system
// and is killed (SIGKILL) at a random moment, again and again; after each
// kill the container is opened again and must hold whole prescriptions
// only, every commit the child had finished, and tags in step with their
// records. Kills land in commits, checkpoints, and in the recovery at the
// child's own start. BALNEX_FULL_TESTS=1 runs many more rounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "store/crash/child_process.h"
#include "store/file/vfs.h"
#include "store/store_test_support.h"
#include "store/table/schema.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using testing::fork_child;
using testing::program_session;

constexpr int first_serial = 1000;

int rounds() {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  return full && std::string(full) == "1" ? 3000 : 250;
}

// The child: commits until it is killed, telling the parent each serial
// number it has committed. Never returns.
[[noreturn]] void commit_forever(const std::filesystem::path& folder, int pipe_out, int serial) {
  try {
    transaction_options options;
    options.checkpoint_bytes = 512 * 1024;  // checkpoints often, so kills find them too
    program_session s(posix_vfs(), folder, options);
    for (;; ++serial) {
      s.tx().begin();
      testing::write_prescription(*s.areas, serial);
      s.tx().commit();
      if (::write(pipe_out, &serial, sizeof serial) != sizeof serial) _exit(3);
    }
  } catch (...) {
    _exit(2);
  }
}

struct check_result {
  std::string problem;
  int highest = 0;  // the highest serial found
};

check_result check_folder(const std::filesystem::path& folder) {
  check_result out;
  program_session s(posix_vfs(), folder);
  out.problem = testing::tag_problems(*s.areas);
  if (!out.problem.empty()) return out;
  std::map<int, int> lines;
  std::map<int, int> occasions;
  std::map<int, int> headers;
  auto count = [&](const char* alias, std::map<int, int>& into) {
    tagged_table& t = s.table(alias);
    for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
      ++into[std::stoi(t.record(r).text_trimmed("sorszam"))];
  };
  count("forg", headers);
  count("forgtet", lines);
  count("forgdat", occasions);
  for (const auto& [serial, n] : headers) {
    if (n != 1 || lines[serial] != 3 || occasions[serial] != 30) {
      out.problem = "prescription " + std::to_string(serial) +
                    " is not whole: " + std::to_string(n) + " header(s), " +
                    std::to_string(lines[serial]) + " lines, " + std::to_string(occasions[serial]) +
                    " occasions";
      return out;
    }
    out.highest = std::max(out.highest, serial);
  }
  if (lines.size() != headers.size() || occasions.size() != headers.size()) {
    out.problem = "lines or occasions without their prescription";
    return out;
  }
  const auto tbsorsz = s.table("ceg").record(1).number("tbsorsz");
  if (!tbsorsz || *tbsorsz != Decimal(out.highest))
    out.problem = "ceg.tbsorsz does not name the last prescription";
  return out;
}

TEST(kill_test, a_process_killed_at_random_moments_leaves_whole_commits) {
  testing::temp_folder tmp;
  const auto folder = tmp / "D123456";
  const auto pristine = tmp / "pristine";
  std::filesystem::create_directories(pristine);
  testing::make_code_folder(posix_vfs(), pristine);
  {
    program_session s(posix_vfs(), pristine);
    testing::fill_master_data(*s.areas);
    s.tx().commit_pending();
  }
  std::mt19937 rng(20241025);
  int committed = 0;  // the highest serial the child said it committed
  int kills_in_flight = 0;
  const int n = rounds();
  for (int round = 0; round < n; ++round) {
    if (round % 50 == 0) {
      // A fresh folder now and then keeps the tables, and the checks, small.
      std::filesystem::remove_all(folder);
      std::filesystem::copy(pristine, folder);
      committed = first_serial - 1;
    }
    int from_child = -1;
    const pid_t child = fork_child(
        from_child, [&](int to_parent) { commit_forever(folder, to_parent, committed + 1); });
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 25000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    int serial;
    while (::read(from_child, &serial, sizeof serial) == sizeof serial) committed = serial;
    ::close(from_child);

    const check_result c = check_folder(folder);
    ASSERT_EQ(c.problem, "") << "round " << round;
    // Every commit the child finished is there; the one it was in may be.
    const int found = std::max(c.highest, first_serial - 1);
    ASSERT_GE(found, committed) << "round " << round;
    ASSERT_LE(found, committed + 1) << "round " << round;
    kills_in_flight += found == committed + 1;
    committed = found;
  }
  ::testing::Test::RecordProperty("kills_after_the_journal_sync", kills_in_flight);
}

// A write made outside a transaction must be in the files when its call
// returns: the child makes it, tells the parent, and is killed at once.
struct lone_write {
  const char* what;
  std::function<void(work_areas&)> write;
  std::function<std::string(work_areas&)> check;  // "" when the write is there
};

std::string expect_text(work_areas& areas, const char* alias, std::uint32_t recno,
                        const char* field, const std::string& wanted) {
  tagged_table& t = areas.area(alias).table();
  if (t.record_count_with_deleted() < recno)
    return std::string(alias) + " has " + std::to_string(t.record_count_with_deleted()) +
           " records";
  const std::string found = t.record(recno).text_trimmed(field);
  if (found != wanted) return std::string(alias) + "." + field + " is '" + found + "'";
  return testing::tag_problems(areas);
}

std::string expect_muvelet(work_areas& areas, std::uint32_t count, const std::string& last) {
  tagged_table& t = areas.area("muvelet").table();
  if (t.record_count_with_deleted() != count)
    return "muvelet has " + std::to_string(t.record_count_with_deleted()) + " records";
  if (t.record(count).text_trimmed("muvelet") != last) return "muvelet's last record differs";
  if (t.index_was_rebuilt()) return "muvelet's index was rebuilt";
  return "";
}

TEST(kill_test, a_write_outside_a_transaction_survives_a_kill_after_its_call_returns) {
  const std::vector<lone_write> cases = {
      {"append to a container table",
       [](work_areas& a) {
         tagged_table& t = a.area("forghely").table();
         auto r = t.new_record();
         r.set_text("forghely", "3001");
         r.set_text("forgnev", "Fürdő utca");
         t.append(r);
       },
       [](work_areas& a) { return expect_text(a, "forghely", 1, "forgnev", "Fürdő utca"); }},
      {"replace a field of a container table",
       [](work_areas& a) { a.area("ceg").table().replace_text(1, "varos", "Gyula"); },
       [](work_areas& a) { return expect_text(a, "ceg", 1, "varos", "Gyula"); }},
      {"append to a free table",
       [](work_areas& a) {
         tagged_table& t = a.area("muvelet").table();
         auto r = t.new_record();
         r.set_number("sor", 2);
         r.set_text("muvelet", "második");
         t.append(r);
       },
       [](work_areas& a) { return expect_muvelet(a, 2, "második"); }},
      {"replace a field of a free table",
       [](work_areas& a) { a.area("muvelet").table().replace_text(1, "muvelet", "javított"); },
       [](work_areas& a) { return expect_muvelet(a, 1, "javított"); }},
  };
  for (const lone_write& c : cases) {
    SCOPED_TRACE(c.what);
    testing::temp_folder tmp;
    const auto folder = tmp / "D123456";
    const auto free_table = tmp / "muvelet.dbf";
    std::filesystem::create_directories(folder);
    testing::make_code_folder(posix_vfs(), folder);
    {
      const table_def& d = table_definition("muvelet");
      tagged_table t =
          tagged_table::create(posix_vfs(), free_table, d.fields, d.tags, testing::test_options());
      auto r = t.new_record();
      r.set_number("sor", 1);
      r.set_text("muvelet", "első");
      t.append(r);
      program_session s(posix_vfs(), folder);
      testing::fill_master_data(*s.areas);
    }
    int from_child = -1;
    const pid_t child = fork_child(from_child, [&](int to_parent) {
      try {
        program_session s(posix_vfs(), folder);
        s.areas->open({free_table.string()});
        c.write(*s.areas);
        // Told while the session is open: nothing it does on closing counts.
        const char done = 'x';
        if (::write(to_parent, &done, 1) != 1) _exit(3);
        for (;;) ::pause();
      } catch (...) {
        _exit(2);
      }
    });
    char done = 0;
    const bool told = ::read(from_child, &done, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(from_child);
    ASSERT_TRUE(told) << "the child failed with " << WEXITSTATUS(status);
    program_session s(posix_vfs(), folder);
    s.areas->open({free_table.string()});
    EXPECT_EQ(c.check(*s.areas), "");
  }
}

}  // namespace
}  // namespace balnex::store
