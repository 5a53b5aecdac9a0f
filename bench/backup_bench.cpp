// The backup of a large bath: one company of 100 000 prescriptions, each
// with two items of ten occasions (two million occasions), with every
// table, index and the container of a code folder, and the program
// folder's two tables. Timed: "Adatok mentése" as the user waits for it,
// from closing the session's tables and holding the company's tables to
// the result line, every copy synced and the backup folder renamed into
// place. Not timed: removing the previous iteration's backup (and syncing
// the disk, so its freed blocks are not trimmed during the next run).
//
// Beside it, SQLite's online backup of a database holding the same rows
// (each record's bytes, the serial and the keys the tags index) with the
// same indexes, into a new file that is synced.
//
// The folders are written once, in a temporary folder removed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "maintenance/backup/backup_run.h"
#include "platform/clock.h"
#include "routines/scripted_message_box.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

constexpr int prescriptions = 100'000;
constexpr int items = 2;
constexpr int occasions = 10;

// Right-aligns n in six characters: 42 becomes four spaces and "42", and 100000, the largest
// serial used here, gets no padding at all. n must not be longer than six characters, because 6 -
// s.size() is unsigned and would wrap to a huge length.
std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

class temp_root {
 public:
  // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer. path_ is
  // set only once the folder exists; if the constructor throws, the destructor does not run.
  temp_root() {
    std::string name = (fs::temp_directory_path() / "backup-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~temp_root() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Creates the plain table without its tags. With auto_flush off the caller has to flush, as
// fill_prescriptions does; the indexes come later, when make_program_folder opens the tables with
// their tags.
store::table make(const fs::path& folder, const std::string& name) {
  store::table_options o;
  o.auto_flush = false;
  return store::table::create(store::posix_vfs(), folder / (name + ".dbf"),
                              store::table_definition(name).fields, o);
}

void fill_prescriptions(const fs::path& folder) {
  auto forg = make(folder, "forg");
  auto forgtet = make(folder, "forgtet");
  auto forgdat = make(folder, "forgdat");
  auto head = forg.new_record();
  auto item = forgtet.new_record();
  auto occasion = forgdat.new_record();
  const Date first = *Date::from_ymd(2024, 1, 1);
  for (int p = 1; p <= prescriptions; ++p) {
    // Spreads the headers over 360 days, from 1 January (p = 360 gives offset 0) to 25 December
    // 2024 (p = 359). The occasions below run up to ten days past that, so the last falls on 4
    // January 2025.
    const Date day = first.add_days(p % 360);
    head.set_text("sorszam", serial(p));
    head.set_date("datum", day);
    head.set_text("orvos", "1234" + std::to_string(100000000000000 + p));
    // Only 40,000 different values for 100,000 prescriptions, so this key has duplicates: p = 1,
    // 40001 and 80001 share one. The orvos value above is different for each prescription.
    head.set_text("taj", std::to_string(100000000 + p % 40000));
    forg.append(head);
    for (int i = 1; i <= items; ++i) {
      const std::string cikk = "11011010" + std::to_string(i);
      item.set_text("sorszam", serial(p));
      item.set_text("cikk", cikk);
      item.set_number("menny", Decimal(occasions));
      forgtet.append(item);
      for (int o = 1; o <= occasions; ++o) {
        occasion.set_text("sorszam", serial(p));
        occasion.set_text("cikk", cikk);
        occasion.set_number("ksor", Decimal(o));
        occasion.set_date("kdat", day.add_days(o));
        occasion.set_number("far", Decimal::parse("1250.00").value());
        forgdat.append(occasion);
      }
    }
    // With auto_flush off, this limits how much is written between flushes. 100,000 prescriptions
    // pass here 24 times, the last at 98,304; the flushes after the loop cover the remaining
    // 1,696.
    if (p % 4096 == 0) {
      forg.flush();
      forgtet.flush();
      forgdat.flush();
    }
  }
  forg.flush();
  forgtet.flush();
  forgdat.flush();
}

// The program folder with the data folder and one company D123456.
void make_program_folder(const fs::path& program) {
  const fs::path folder = program / "D123456";
  fs::create_directories(program / "data");
  fs::create_directories(folder);
  store::create_folder_tables(store::posix_vfs(), program, store::folder_kind::program);
  store::create_folder_tables(store::posix_vfs(), folder, store::folder_kind::code);
  fill_prescriptions(folder);
  // Opening each table with its tags builds its index in one pass.
  for (std::string_view name : {"forg", "forgtet", "forgdat"})
    store::tagged_table(store::posix_vfs(), folder / (std::string(name) + ".dbf"),
                        store::table_definition(name).tags)
        .sync();
  // The container is made once the table files are there, lists them by file name alone, and is
  // closed again because BM_backup_company opens it for itself.
  store::container::create(store::posix_vfs(), folder);
  auto c = store::container::open(store::posix_vfs(), folder);
  for (std::string_view name : store::container_tables())
    c->add_table(name, std::string(name) + ".dbf");
  c->close();
  ::sync();
}

// Adds up the regular files at every depth; used only for the MB counter.
std::uintmax_t folder_bytes(const fs::path& folder) {
  std::uintmax_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

// root is a member, so it is already built when the constructor body calls program(), and its
// destructor removes everything below it, the backups included.
struct shared_folders {
  shared_folders() { make_program_folder(program()); }
  fs::path program() const { return root.path() / "balnex"; }
  temp_root root;
};

// Built on the first call and kept until the program exits, so both benchmarks work on the same
// folders and either can run alone. Both call it before their timing loop.
shared_folders& folders() {
  static shared_folders f;
  return f;
}

void BM_backup_company(benchmark::State& state) {
  shared_folders& f = folders();
  const fs::path location = f.root.path() / "usb";
  auto db = store::container::open(store::posix_vfs(), f.program() / "D123456");
  store::work_areas areas(store::posix_vfs(), f.program());
  // db is declared before areas and so destroyed after it, which keeps this raw pointer valid for
  // as long as areas exists.
  areas.set_current_container(db.get());
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  std::string report;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(location);
    fs::create_directories(location);
    ::sync();
    scripted_message_box mb;
    state.ResumeTiming();
    const maintenance::backup_result r = maintenance::run_backup({areas, clock, mb}, location);
    state.PauseTiming();
    if (r.outcome != maintenance::backup_outcome::done) state.SkipWithError("the backup failed");
    report = r.report;
    state.ResumeTiming();
  }
  // The report of the last iteration must match exactly, line end included; otherwise the result
  // is reported as an error instead of a time.
  if (report != "123456=SIKERES\n") state.SkipWithError(("unexpected result: " + report).c_str());
  state.counters["prescriptions"] = prescriptions;
  // Size of the source company folder in units of 10^6 bytes, not of the copy. The SQLite database
  // lies one level up, so it is not counted.
  state.counters["MB"] = double(folder_bytes(f.program() / "D123456")) / 1e6;
}
// Real time rather than CPU time, because the waits for the disk are part of what is measured.
BENCHMARK(BM_backup_company)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Accepts DONE and ROW too, since sqlite3_step and sqlite3_backup_step report success that way.
// The message is the connection's latest error, so check the result before making another call on
// db.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(db));
}

// The same rows in SQLite: each record's bytes with the columns the tags
// index, and the same indexes.
fs::path make_sqlite_database(const fs::path& folder) {
  const fs::path path = folder / "balnex.sqlite";
  // The file is kept in the shared program folder, so a later call reuses it.
  if (fs::exists(path)) return path;
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db);
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE forg(sorszam TEXT, datum TEXT, orvos TEXT, taj TEXT, rec BLOB);"
                     "CREATE TABLE forgtet(sorszam TEXT, cikk TEXT, rec BLOB);"
                     "CREATE TABLE forgdat(sorszam TEXT, cikk TEXT, kdat TEXT, rec BLOB);",
                     nullptr, nullptr, nullptr),
        db);
  // One transaction spans all the inserts and the index creation; its COMMIT stands at the end of
  // the last exec below.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  for (const char* t : {"forg", "forgtet", "forgdat"}) {
    store::table_options read_only;
    read_only.mode = store::open_mode::read_only;
    store::table table = store::table::open(
        store::posix_vfs(), folder / "D123456" / (std::string(t) + ".dbf"), read_only);
    const std::string name(t);
    const char* sql = name == "forg"      ? "INSERT INTO forg VALUES(?,?,?,?,?)"
                      : name == "forgtet" ? "INSERT INTO forgtet VALUES(?,?,?)"
                                          : "INSERT INTO forgdat VALUES(?,?,?,?)";
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &insert, nullptr), db);
    // Record numbers start at 1, so the count itself is the last valid number.
    for (std::uint32_t r = 1; r <= table.record_count_with_deleted(); ++r) {
      const store::record_view v = table.record(r);
      int col = 1;
      // Binds the field's raw bytes to the next column, so the calls must follow the column order
      // of the CREATE TABLE statements. SQLITE_TRANSIENT makes SQLite take its own copy.
      auto text = [&](const char* field) {
        const std::string_view raw = v.raw(field);
        sqlite3_bind_text(insert, col++, raw.data(), int(raw.size()), SQLITE_TRANSIENT);
      };
      text("sorszam");
      if (name == "forg") {
        text("datum");
        text("orvos");
        text("taj");
      } else {
        text("cikk");
        if (name == "forgdat") text("kdat");
      }
      const std::string_view bytes = v.bytes();
      // col now stands on the last parameter, rec: 5 for forg, 3 for forgtet, 4 for forgdat.
      sqlite3_bind_blob(insert, col, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
      check(sqlite3_step(insert), db);
      // Makes the statement ready for the next row. Old bindings survive a reset, but each row
      // binds every parameter again.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }
  // The indexes are built after the rows, each in one go rather than row by row. The checkpoint
  // has to follow COMMIT; it moves the log into the main file, so that the file size read for the
  // MB counter covers all the data.
  check(sqlite3_exec(db,
                     "CREATE INDEX forg_sorszam ON forg(sorszam);"
                     "CREATE INDEX forg_datum ON forg(datum);"
                     "CREATE INDEX forg_orvos ON forg(orvos);"
                     "CREATE INDEX forg_taj ON forg(taj);"
                     "CREATE INDEX forgtet_sorszam ON forgtet(sorszam);"
                     "CREATE INDEX forgtet_sorcikk ON forgtet(sorszam, cikk);"
                     "CREATE INDEX forgdat_sorszam ON forgdat(sorszam);"
                     "CREATE INDEX forgdat_sorcikk ON forgdat(sorszam, cikk);"
                     "CREATE INDEX forgdat_sordat ON forgdat(sorszam, cikk, kdat);"
                     "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_close(db);
  ::sync();
  return path;
}

void BM_sqlite_online_backup(benchmark::State& state) {
  shared_folders& f = folders();
  // Made before the loop, so building the database is not timed.
  const fs::path source = make_sqlite_database(f.program());
  const fs::path target = f.root.path() / "usb-sqlite" / "balnex.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target.parent_path());
    fs::create_directories(target.parent_path());
    ::sync();
    state.ResumeTiming();
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    check(sqlite3_open(source.c_str(), &from), from);
    check(sqlite3_open(target.c_str(), &to), to);
    // synchronous belongs to the connection, so it is set on the target before any page is copied.
    check(sqlite3_exec(to, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), to);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (b == nullptr) throw std::runtime_error(sqlite3_errmsg(to));
    // -1 copies all the pages in a single step. A busy or locked database is not retried: check
    // throws.
    check(sqlite3_backup_step(b, -1), to);
    check(sqlite3_backup_finish(b), to);
    sqlite3_close(to);
    sqlite3_close(from);
  }
  state.counters["MB"] = double(fs::file_size(source)) / 1e6;
}
BENCHMARK(BM_sqlite_online_backup)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
