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
#include <map>
#include <random>
#include <thread>

#include "store/store_test_support.h"
#include "store/txn_fixture.h"
#include "store/file/vfs.h"

namespace balnex::store {
namespace {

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
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      commit_forever(folder, fds[1], committed + 1);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 25000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    int serial;
    while (::read(fds[0], &serial, sizeof serial) == sizeof serial) committed = serial;
    ::close(fds[0]);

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

}  // namespace
}  // namespace balnex::store
