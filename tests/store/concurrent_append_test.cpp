// Appends to one table from several handles at once (other processes, or
// other work areas of this one): every record reaches the file exactly once
// and the tags stay in step, for free tables under the append lock and for
// container tables under the commit lock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/tagged_fixture.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

// How often each value of `field` occurs in the table, as a fresh open of
// the file shows it; the tags are checked on the way.
std::map<std::string, int> values_in(vfs& fs, const std::filesystem::path& path,
                                     const table_def& def, std::string_view field) {
  tagged_table t(fs, path, def.tags, test_options());
  EXPECT_FALSE(t.index_was_rebuilt()) << t.index_was_rebuilt()->detail;
  EXPECT_TAGS_MATCH(t);
  std::map<std::string, int> seen;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
    const std::string v = t.record(r).text_trimmed(field);
    ++seen[v.substr(std::min(v.find_first_not_of(' '), v.size()))];  // numbers stand right
  }
  return seen;
}

// Each run of values (the first, how many) occurs once in `seen`, and no
// other value does.
void expect_each_once(const std::map<std::string, int>& seen,
                      std::vector<std::pair<int, int>> runs) {
  std::size_t expected = 0;
  for (auto [first, count] : runs) {
    expected += static_cast<std::size_t>(count);
    for (int v = first; v < first + count; ++v) {
      auto it = seen.find(std::to_string(v));
      ASSERT_TRUE(it != seen.end()) << v << " is missing";
      ASSERT_EQ(it->second, 1) << v;
    }
  }
  EXPECT_EQ(seen.size(), expected);
}

void append_muvelet(tagged_table& t, int sor) {
  auto r = t.new_record();
  r.set_number("sor", sor);
  r.set_text("muvelet", "sor " + std::to_string(sor));
  t.append(r);
}

// Two handles in turn, neither reading the other's writes before its own:
// each appends after the other has, and a replace of record 1 (on the
// header's page) is not undone by the other's next append.
TEST(concurrent_appends, two_handles_in_turn_keep_each_others_records) {
  for (const char* name : {"muvelet", "cegek"}) {  // with a tag and without
    SCOPED_TRACE(name);
    const table_def& def = table_definition(name);
    const std::string field = def.fields[0].name;
    memory_vfs fs;
    const std::filesystem::path path = std::string("/p/") + name + ".dbf";
    tagged_table::create(fs, path, def.fields, def.tags, test_options());
    tagged_table a(fs, path, def.tags, test_options());
    tagged_table b(fs, path, def.tags, test_options());
    auto add = [&](tagged_table& t, int v) {
      auto r = t.new_record();
      if (def.fields[0].type == field_type::numeric)
        r.set_number(field, v);
      else
        r.set_text(field, std::to_string(v));
      return t.append(r);
    };
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(add(a, 1000 + i), 2u * i + 1);
      EXPECT_EQ(add(b, 2000 + i), 2u * i + 2);
    }
    // A replace of the first record after the other handle appended.
    a.replace_raw(1, field, std::string(def.fields[0].width - 3, ' ') + "999");
    add(b, 2040);
    expect_each_once(values_in(fs, path, def, field), {{999, 1}, {1001, 39}, {2000, 41}});
  }
}

// Appends with auto_flush off form a batch: the append lock is held from
// the first of them until the flush, so nobody appends over them.
TEST(concurrent_appends, a_batch_keeps_the_append_lock_until_it_is_flushed) {
  const table_def& def = table_definition("muvelet");
  memory_vfs fs;
  tagged_table::create(fs, "/p/muvelet.dbf", def.fields, def.tags, test_options());
  table_options batch = test_options();
  batch.auto_flush = false;
  tagged_table a(fs, "/p/muvelet.dbf", def.tags, batch);
  tagged_table b(fs, "/p/muvelet.dbf", def.tags, test_options());
  for (int i = 1; i <= 3; ++i) append_muvelet(a, i);
  try {
    append_muvelet(b, 10);
    ADD_FAILURE() << "appended during the other's batch";
  } catch (const store_error& e) {
    EXPECT_NE(std::string(e.what()).find("is writing the table; try again"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(b.record_count_with_deleted(), 0u);
  a.flush();
  append_muvelet(b, 10);
  EXPECT_EQ(b.record_count_with_deleted(), 4u);
  expect_each_once(values_in(fs, "/p/muvelet.dbf", def, "sor"), {{1, 3}, {10, 1}});
}

// ---- Two real processes ----

bool full_tests() {
  const char* v = std::getenv("BALNEX_FULL_TESTS");
  return v && std::string(v) == "1";
}

// Runs each job in a child process of its own, all started together;
// returns what each one reported ("" when it succeeded).
std::vector<std::string> run_together(const std::vector<std::function<void()>>& jobs) {
  int go[2];
  EXPECT_EQ(::pipe(go), 0);
  std::vector<std::pair<pid_t, int>> children;
  for (const auto& job : jobs) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      ::close(report[0]);
      char c;
      std::string message;
      if (::read(go[0], &c, 1) != 0) message = "no start signal";
      try {
        if (message.empty()) job();
      } catch (const std::exception& e) {
        message = std::string("failed: ") + e.what();
      }
      const bool sent = ::write(report[1], message.data(), message.size()) ==
                        static_cast<ssize_t>(message.size());
      _exit(sent ? 0 : 3);
    }
    ::close(report[1]);
    children.push_back({child, report[0]});
  }
  ::close(go[0]);
  ::close(go[1]);  // the children's read returns: start
  std::vector<std::string> reports;
  for (auto [child, fd] : children) {
    std::string message;
    char buf[512];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
      message.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) message += " (the child did not end well)";
    reports.push_back(message);
  }
  return reports;
}

TEST(concurrent_appends, two_processes_appending_to_one_free_table_keep_every_record) {
  const int per_process = 2000;
  temp_folder dir;
  const table_def& def = table_definition("muvelet");
  const auto path = dir / "muvelet.dbf";
  tagged_table::create(posix_vfs(), path, def.fields, def.tags, test_options());
  auto appender = [&](int first) {
    return [&, first] {
      work_areas areas(posix_vfs(), dir.path(), test_options());
      tagged_table& t = areas.open({path.string()}).table();
      for (int i = 0; i < per_process; ++i) append_muvelet(t, first + i);
    };
  };
  for (const std::string& report : run_together({appender(100000), appender(200000)}))
    ASSERT_EQ(report, "");
  EXPECT_EQ(table::open(posix_vfs(), path).record_count_with_deleted(), 2u * per_process);
  expect_each_once(values_in(posix_vfs(), path, def, "sor"),
                   {{100000, per_process}, {200000, per_process}});
}

// A writer that finds the append lock held waits for it in the system's
// queue and goes on when the holder lets go; past its time limit it gives
// up with a message and changes nothing.
TEST(concurrent_appends, a_writer_waits_for_the_append_lock_up_to_its_limit) {
  temp_folder dir;
  const table_def& def = table_definition("muvelet");
  const auto path = dir / "muvelet.dbf";
  tagged_table::create(posix_vfs(), path, def.fields, def.tags, test_options());
  table_options impatient = test_options();
  impatient.append_lock_wait = std::chrono::milliseconds(50);
  table_options patient = test_options();
  patient.append_lock_wait = std::chrono::milliseconds(20000);
  tagged_table soon(posix_vfs(), path, def.tags, impatient);
  tagged_table late(posix_vfs(), path, def.tags, patient);
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 'x';
    try {
      table_options batch = test_options();
      batch.auto_flush = false;
      tagged_table t(posix_vfs(), path, def.tags, batch);
      append_muvelet(t, 1);  // the batch holds the lock from here
      if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1) _exit(3);
      ::usleep(100'000);  // long enough for the parent to be waiting
      t.flush();
    } catch (...) {
      _exit(4);
    }
    _exit(0);
  }
  char c = 0;
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(append_muvelet(soon, 2), store_error);
  EXPECT_EQ(::write(release[1], &c, 1), 1);
  EXPECT_NO_THROW(append_muvelet(late, 3));
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  expect_each_once(values_in(posix_vfs(), path, def, "sor"), {{1, 1}, {3, 1}});
}

// A container table's appends reach its file at commit, under the commit
// lock; a transaction that overlapped another process's commit is refused
// (and tried again here), so neither overwrites the other's records.
TEST(concurrent_appends, two_processes_appending_to_one_container_table_keep_every_record) {
  const int per_process = full_tests() ? 2000 : 150;
  temp_folder dir;
  const auto folder = dir / "D123456";
  std::filesystem::create_directories(folder);
  make_code_folder(posix_vfs(), folder);
  auto appender = [&](int first) {
    return [&, first] {
      program_session s(posix_vfs(), folder);
      tagged_table& t = s.table("forghely");
      for (int i = 0; i < per_process; ++i) {
        for (int attempt = 0;; ++attempt) {
          s.tx().begin();
          auto r = t.new_record();
          r.set_text("forghely", "3001");
          r.set_text("forgnev", std::to_string(first + i));
          t.append(r);
          try {
            s.tx().commit();
            break;
          } catch (const store_error&) {
            if (s.tx().in_transaction()) s.tx().rollback();
            if (attempt == 1000) throw;
          }
        }
      }
    };
  };
  for (const std::string& report : run_together({appender(100000), appender(200000)}))
    ASSERT_EQ(report, "");
  program_session s(posix_vfs(), folder);
  EXPECT_EQ(tag_problems(*s.areas), "");
  std::map<std::string, int> seen;
  tagged_table& t = s.table("forghely");
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    ++seen[t.record(r).text_trimmed("forgnev")];
  expect_each_once(seen, {{100000, per_process}, {200000, per_process}});
}

}  // namespace
}  // namespace balnex::store
