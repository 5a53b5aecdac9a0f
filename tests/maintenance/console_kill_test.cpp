// A console change of many records of a free table killed at any moment
// (and sometimes its recovery too): afterwards the table holds the whole
// change or none of it, its index agrees, and python's dbfread reads the
// same; another desk's change made
// after the kill is kept, and a change still running at another desk is
// left alone.
#include "maintenance/console/free_table_change.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

#include "maintenance/console/command_executor.h"
#include "maintenance/console/table_change_runner.h"
#include "routines/scripted_message_box.h"
#include "store/cursor/work_area.h"
#include "store/index/tag_consistency.h"
#include "support/killed_child.h"
#include "support/python_runner.h"
#include "support/temp_folder.h"

namespace balnex::maintenance::console {
namespace {

namespace fs = std::filesystem;
using testing::temp_folder;

constexpr std::uint32_t record_total = 3000;

// The table, with a tag on each field the commands change.
void make_table(const fs::path& program) {
  const std::vector<store::field_def> fields = {
      {"nev", store::field_type::character, 20, 0},
      {"ertek", store::field_type::numeric, 8, 0},
      {"jel", store::field_type::character, 1, 0}};
  const std::vector<store::tag_def> tags = {{"nev", {{"nev"}}}, {"ertek", {{"ertek"}}}};
  store::tagged_table t =
      store::tagged_table::create(store::posix_vfs(), program / "kiserlet.dbf", fields, tags);
  store::record_buffer r = t.new_record();
  for (std::uint32_t i = 1; i <= record_total; ++i) {
    r.clear();
    r.set_text(0, "Név " + std::to_string(i));
    r.set_number(1, Decimal::from_integer(i));
    r.set_text(2, i % 3 == 0 ? "A" : "B");
    t.append(r);
  }
}

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The records of the table file, deletion flags included.
std::string records_of(const fs::path& table) {
  const std::string b = file_bytes(table);
  const auto u16 = [&](std::size_t at) {
    return std::size_t(static_cast<unsigned char>(b[at])) |
           std::size_t(static_cast<unsigned char>(b[at + 1])) << 8;
  };
  return b.substr(u16(8), u16(10) * record_total);
}

std::vector<fs::path> notes_in(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().string().find(".undo") != std::string::npos) out.push_back(e.path());
  return out;
}

bool index_agrees(const fs::path& table) {
  store::tagged_table t(store::posix_vfs(), table, {});
  return store::tags_match_table(t) && !t.index_was_rebuilt();
}

// The flag and name of every record as dbfread reads them.
std::string read_by_dbfread(const fs::path& table) {
  return testing::run_python(
      "import dbfread\n"
      "t = dbfread.DBF('" + table.string() + "', encoding='cp1250', load=True)\n"
      "rows = [' ' + r['NEV'] for r in t.records] + ['*' + r['NEV'] for r in t.deleted]\n"
      "print(len(t.records), len(t.deleted), sorted(rows)[0], sorted(rows)[-1])\n"
      "print(sum(1 for r in t.records if r['NEV'].startswith('Kör')), "
      "sum(1 for r in t.deleted if r['NEV'].startswith('Kör')))\n");
}

// What python reads from the table as the engine sees it.
std::string expected_reading(const fs::path& table) {
  store::table t = store::table::open(store::posix_vfs(), table);
  std::uint32_t live = 0, dead = 0, live_new = 0, dead_new = 0;
  std::vector<std::string> rows;
  for (std::uint32_t i = 1; i <= t.record_count_with_deleted(); ++i) {
    const bool del = t.is_deleted(i);
    const std::string name = t.record(i).text_trimmed(0);
    (del ? dead : live) += 1;
    if (name.rfind("Kör", 0) == 0) (del ? dead_new : live_new) += 1;
    rows.push_back(std::string(del ? "*" : " ") + name);
  }
  std::sort(rows.begin(), rows.end());
  std::ostringstream s;
  s << live << " " << dead << " " << rows.front() << " " << rows.back() << "\n"
    << live_new << " " << dead_new << "\n";
  return s.str();
}

class console_kill_test : public ::testing::Test {
 protected:
  void SetUp() override {
    program = root.path() / "prog";
    model = root.path() / "model";
    fs::create_directories(program);
    fs::create_directories(model);
    make_table(program);
  }

  // The command run to its end on a copy of the table: what a whole
  // change leaves.
  std::string whole_change(const std::string& line) {
    for (const char* f : {"kiserlet.dbf", "kiserlet.cdx"})
      fs::copy_file(program / f, model / f, fs::copy_options::overwrite_existing);
    store::work_areas areas(store::posix_vfs(), model);
    command_executor run(areas);
    EXPECT_TRUE(run.run(line).ok) << line;
    return records_of(model / "kiserlet.dbf");
  }

  void run_in_child(const std::string& line, const fs::path& folder) {
    store::work_areas areas(store::posix_vfs(), folder);
    command_executor run(areas);
    ::_exit(run.run(line).ok ? 0 : 1);
  }

  temp_folder root;
  fs::path program, model;
};

TEST_F(console_kill_test, a_killed_change_of_a_free_table_is_whole_or_undone) {
  const int rounds = testing::kill_rounds(8, 40);
  std::mt19937 random(24);
  int untouched = 0, undone = 0, whole = 0;
  for (int round = 0; round < rounds; ++round) {
    // A DELETE or RECALL that would find nothing to change gives way to
    // a REPLACE, which always does (it also moves index entries).
    const std::string replace =
        "REPLACE kiserlet nev WITH 'Kör " + std::to_string(round) + "' FOR ertek > " +
        std::to_string(round * 50);
    const std::string lines[] = {
        replace, "DELETE kiserlet FOR jel = 'A' AND ertek > " + std::to_string(round * 30),
        "RECALL kiserlet FOR ertek < " + std::to_string(2000 + round * 20)};
    std::string line = lines[round % 3];
    const std::string before = records_of(program / "kiserlet.dbf");
    auto start = std::chrono::steady_clock::now();
    std::string after = whole_change(line);
    if (after == before) {
      line = replace;
      start = std::chrono::steady_clock::now();
      after = whole_change(line);
    }
    // Within the time the command took on the copy.
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(before != after) << line;
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<long>(0, long(span.count()))(random));
    testing::run_killed_child([&] { run_in_child(line, program); }, delay);

    // Every fourth round the recovery is killed too, and run again.
    if (round % 4 == 3) {
      testing::run_killed_child(
          [&] {
            store::lock_vfs files(store::posix_vfs());
            scripted_message_box mb;
            finish_interrupted_console_changes(files, program, mb);
            ::_exit(0);
          },
          std::chrono::microseconds(
              std::uniform_int_distribution<long>(0, long(span.count()))(random)));
    }
    // The next use finds it: every other round the start-up, else the console.
    bool told = false;
    if (round % 2 == 0) {
      store::lock_vfs files(store::posix_vfs());
      scripted_message_box mb;
      finish_interrupted_console_changes(files, program, mb);
      told = !mb.messages().empty();
    } else {
      store::work_areas areas(store::posix_vfs(), program);
      command_executor run(areas);
      const command_outcome o = run.run("COUNT kiserlet");
      ASSERT_TRUE(o.ok);
      told = !o.lines.empty();
    }
    const std::string now = records_of(program / "kiserlet.dbf");
    EXPECT_TRUE(now == before || now == after) << "round " << round << ": " << line;
    EXPECT_EQ(told, now == before && told) << round;
    (now == after ? whole : told ? undone : untouched) += 1;
    EXPECT_TRUE(notes_in(program).empty()) << round;
    EXPECT_TRUE(index_agrees(program / "kiserlet.dbf")) << round;
    if (testing::system_python_available()) {
      EXPECT_EQ(read_by_dbfread(program / "kiserlet.dbf"),
                expected_reading(program / "kiserlet.dbf"))
          << round;
    }
  }
  std::cout << "[          ] " << rounds << " kills: " << untouched << " before the first write, "
            << undone << " undone half-way, " << whole << " whole\n";
}

// Records 1-10 given a new name; the process dies after the fifth.
record_image renamed(store::tagged_table& t, std::uint32_t recno) {
  record_image i{recno, std::string(t.record(recno).bytes()), {}};
  store::record_buffer b = t.new_record();
  b.set_all_fields(std::string_view(i.before).substr(1));
  b.set_text(0, "Új név");
  i.after = std::string(b.bytes());
  return i;
}

// Runs the change of records 1-10 in a child that writes five of them,
// tells the parent through `ready` and then waits to be killed.
pid_t half_written_change(const fs::path& program, int ready) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  store::work_areas areas(store::posix_vfs(), program);
  store::work_area& a = areas.open(store::open_request("kiserlet"));
  std::vector<record_image> images;
  for (std::uint32_t r = 1; r <= 10; ++r) {
    if (!a.lock_record(r)) ::_exit(1);
    images.push_back(renamed(a.table(), r));
  }
  write_free_table_change(a, areas.files().base(), images, [&](std::size_t written) {
    if (written < 5) return;
    const char c = 'x';
    if (::write(ready, &c, 1) != 1) ::_exit(1);
    ::pause();
  });
  ::_exit(1);
}

TEST_F(console_kill_test, another_desks_work_is_neither_undone_nor_overwritten) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = half_written_change(program, pipe_ends[1]);
  char c = 0;
  ASSERT_EQ(::read(pipe_ends[0], &c, 1), 1);

  // While the change runs at the other desk, the console leaves it alone.
  store::work_areas areas(store::posix_vfs(), program);
  command_executor run(areas);
  command_outcome o = run.run("COUNT kiserlet FOR nev = 'Új név'");
  EXPECT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.message, "5 rekord.");
  EXPECT_EQ(notes_in(program).size(), 1u);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);

  // After the kill, and before anyone rolls back, a desk changes record 3
  // (written by the change) and record 8 (not yet written).
  {
    store::work_areas desk(store::posix_vfs(), program);
    store::work_area& a = desk.open(store::open_request("kiserlet"));
    for (std::uint32_t r : {3u, 8u}) {
      ASSERT_TRUE(a.lock_record(r));
      a.table().replace_text(r, 0, "Asztal " + std::to_string(r));
    }
    a.unlock_all();
  }

  o = run.run("LIST kiserlet FOR ertek <= 10");
  ASSERT_TRUE(o.ok) << o.message;
  ASSERT_FALSE(o.lines.empty());
  EXPECT_EQ(o.lines.front(), rollback_text("kiserlet", {.changes = 1, .restored = 4, .kept = 2}));
  store::table t = store::table::open(store::posix_vfs(), program / "kiserlet.dbf");
  for (std::uint32_t r = 1; r <= 10; ++r) {
    const std::string want = r == 3 || r == 8 ? "Asztal " + std::to_string(r)
                                              : "Név " + std::to_string(r);
    EXPECT_EQ(t.record(r).text_trimmed(0), want) << r;
  }
  EXPECT_TRUE(notes_in(program).empty());
  EXPECT_TRUE(index_agrees(program / "kiserlet.dbf"));
}

// The table-change runner opening a table whose change a kill cut off
// undoes it like the console, and says so for its window to tell.
TEST_F(console_kill_test, the_runner_tells_what_it_undid) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = half_written_change(program, pipe_ends[1]);
  char c = 0;
  ASSERT_EQ(::read(pipe_ends[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  {
    const std::vector<store::field_def> fields = {
        {"filenev", store::field_type::character, 40, 0},
        {"muvelet1", store::field_type::character, 120, 0},
        {"muvelet2", store::field_type::character, 120, 0},
        {"muvelet3", store::field_type::character, 120, 0},
        {"jel", store::field_type::character, 2, 0}};
    store::table list = store::table::create(store::posix_vfs(), program / "proba.dbf", fields);
    const std::uint32_t r = list.append_blank();
    list.replace_text(r, "filenev", "kiserlet");
    list.replace_text(r, "muvelet1", "COUNT kiserlet");
  }

  store::work_areas areas(store::posix_vfs(), program);
  command_executor run(areas);
  const std::vector<runner_row> rows = run_table_changes(areas, run, "proba");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, "OK");
  EXPECT_EQ(rows[0].notices,
            std::vector<std::string>{rollback_text("kiserlet", {.changes = 1, .restored = 5})});
  store::table t = store::table::open(store::posix_vfs(), program / "kiserlet.dbf");
  for (std::uint32_t r = 1; r <= 10; ++r)
    EXPECT_EQ(t.record(r).text_trimmed(0), "Név " + std::to_string(r)) << r;
  EXPECT_TRUE(notes_in(program).empty());
}

// A write that fails half-way (here: after the fifth record) puts the old
// bytes back before the failure is passed on, and leaves no note.
TEST_F(console_kill_test, a_write_failing_half_way_puts_the_old_bytes_back) {
  const std::string before = records_of(program / "kiserlet.dbf");
  store::work_areas areas(store::posix_vfs(), program);
  store::work_area& a = areas.open(store::open_request("kiserlet"));
  std::vector<record_image> images;
  for (std::uint32_t r = 1; r <= 10; ++r) {
    ASSERT_TRUE(a.lock_record(r));
    images.push_back(renamed(a.table(), r));
  }
  EXPECT_THROW(write_free_table_change(a, areas.files().base(), images,
                                       [](std::size_t written) {
                                         if (written == 5) throw store::store_error("disk full");
                                       }),
               store::store_error);
  a.unlock_all();
  areas.close_all();
  EXPECT_TRUE(records_of(program / "kiserlet.dbf") == before);
  EXPECT_TRUE(notes_in(program).empty());
  EXPECT_TRUE(index_agrees(program / "kiserlet.dbf"));
}

}  // namespace
}  // namespace balnex::maintenance::console
