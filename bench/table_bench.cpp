// The table engine beside SQLite, doing the same work on the same rows in
// the same run: a million forgdat-shaped occasion rows with the sorcikk key
// (sorszam + cikk) maintained.
//
//   append   1 000 000 rows appended in one transaction: begin, the
//            appends, commit
//   scan     every row read in record order, tbft summed
//   seek     100 000 exact seeks of random sorcikk keys, tbft read
//   update   terit (not a key field) of 100 000 random rows in one
//            transaction: begin, the updates, commit
//   open     the table with its index (SQLite: the database, and a query
//            prepared)
//
// The writes are timed as the user waits for them. Our table lies in a
// container, as a code folder's core table does, and is written through a
// work area inside a journaled transaction, as the program writes: the
// commit writes one journal frame and syncs it, writes the pages into the
// table and index files, and checkpoints (syncs both files and empties the
// journal) when the journal has grown past its limit, as these frames do.
// SQLite is timed from BEGIN to COMMIT twice: with its journal (WAL mode,
// synchronous=FULL: the commit syncs the log, and the automatic checkpoint
// after it runs in the same call) and without one (journal_mode=OFF,
// synchronous=OFF: nothing is synced, and a crash can leave the database
// damaged). Making the empty table and opening it is left out of the
// append timings on both sides. Reads go to the files written by the
// journaled runs.
//
// Both sides get the same page cache, 64 MiB unless BALNEX_BENCH_CACHE_MIB
// gives another size (our table file is 106 MB, SQLite's table about 60 MB:
// at 64 MiB our scan reads its file through the cache on every pass,
// SQLite's does not). Money is stored as SQLite integers (cents), its most
// favourable form; our side writes and parses the N(12,2) text fields.
// Files lie in a temporary folder removed at the end. For figures, a
// Release build:
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target table_bench
//   build-rel/bench/table_bench --benchmark_filter='append|update'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   (one command line)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/container/container.h"
#include "store/cursor/cursor.h"
#include "store/cursor/work_area.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"

namespace {

using namespace balnex;
using namespace balnex::store;

constexpr std::uint32_t row_count = 1'000'000;
constexpr std::uint32_t probe_count = 100'000;

struct row {
  std::string sorszam, cikk, kdat, tbsz, afa;
  int ksor = 0, jog = 0;
  std::int64_t far = 0, tbar = 0, tbft = 0, kvaft = 0, etbft = 0, terit = 0;  // cents
};

// A prescription has two services of five occasions each: ten rows per
// serial, serials rising as the program appends them.
const std::vector<row>& rows() {
  static const std::vector<row> data = [] {
    std::vector<row> out;
    out.reserve(row_count);
    std::mt19937 rng(20241025);
    std::vector<std::string> codes;
    for (int i = 0; i < 40; ++i) codes.push_back(std::to_string(211000000 + 137 * i * i + 10 * i));
    char buf[16];
    for (std::uint32_t i = 0; i < row_count; ++i) {
      row r;
      std::snprintf(buf, sizeof buf, "%6u", i / 10 + 1);
      r.sorszam = buf;
      r.cikk = codes[(i / 10 * 7 + (i % 10 >= 5 ? 13 : 0)) % codes.size()];
      r.ksor = static_cast<int>(i % 5) + 1;
      const unsigned month = 1 + static_cast<unsigned>(rng() % 12),
                     mday = 1 + static_cast<unsigned>(rng() % 28);
      std::snprintf(buf, sizeof buf, "2024%02u%02u", month, mday);
      r.kdat = buf;
      r.far = 150000 + rng() % 500000;
      r.tbar = r.far * 8 / 10;
      r.tbft = r.tbar * 9 / 10;
      r.kvaft = 0;
      r.etbft = r.tbft;
      r.terit = r.far - r.tbft;
      r.tbsz = " 90";
      r.afa = "5";
      r.jog = 1;
      out.push_back(std::move(r));
    }
    return out;
  }();
  return data;
}

// Random rows to seek and update, the same for both sides.
const std::vector<std::uint32_t>& probes() {
  static const std::vector<std::uint32_t> p = [] {
    std::mt19937 rng(7);
    std::vector<std::uint32_t> out(probe_count);
    for (auto& r : out) r = 1 + rng() % row_count;
    return out;
  }();
  return p;
}

class temp_folder {
 public:
  temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "balnex-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~temp_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& folder() {
  static temp_folder f;
  return f.path();
}

// The page cache of each side, the same for both: 64 MiB unless
// BALNEX_BENCH_CACHE_MIB says otherwise.
std::size_t cache_mib() {
  const char* v = std::getenv("BALNEX_BENCH_CACHE_MIB");
  return v && std::atoi(v) > 0 ? static_cast<std::size_t>(std::atoi(v)) : 64;
}

Decimal cents(std::int64_t c) { return Decimal::from_units(c * (Decimal::scale / 100)); }

// ---- Our side ----

const std::vector<tag_def>& our_tags() {
  static const std::vector<tag_def> tags = {*[] {
    for (const tag_def& t : table_definition("forgdat").tags)
      if (t.name == "sorcikk") return &t;
    throw std::logic_error("forgdat has no sorcikk tag");
  }()};
  return tags;
}

table_options our_options() {
  table_options o;
  o.auto_flush = false;
  o.cache_pages = cache_mib() * 1024 * 1024 / pager::page_size;
  return o;
}

// The table's name in its container: not one of the program's tables, so
// it is opened with the one tag its index holds.
constexpr const char* our_name = "occasion";

// A code folder holding the empty table in a container (whatever the
// folder held before is removed).
void make_our_folder(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto file = std::string(our_name) + ".dbf";
  tagged_table::create(posix_vfs(), folder / file, table_definition("forgdat").fields, our_tags(),
                       our_options())
      .sync();
  container::create(posix_vfs(), folder);
  auto c = container::open(posix_vfs(), folder);
  c->add_table(our_name, file);
  c->close();
}

// The container open, with the table in a work area, as the program has it.
struct our_session {
  std::unique_ptr<container> db;
  std::unique_ptr<work_areas> areas;

  explicit our_session(const std::filesystem::path& folder)
      : db(container::open(posix_vfs(), folder)),
        areas(std::make_unique<work_areas>(posix_vfs(), folder.parent_path(), our_options())) {
    areas->set_current_container(db.get());
    areas->open({our_name});
  }
  ~our_session() {
    areas.reset();
    db.reset();
  }
  tagged_table& table() { return areas->area(our_name).table(); }
  transaction_engine& tx() { return db->transactions(); }
};

// The timed part of an append: begin, every row, commit.
void append_all(our_session& s) {
  tagged_table& t = s.table();
  const std::size_t f_sorszam = t.field_index("sorszam"), f_cikk = t.field_index("cikk"),
                    f_ksor = t.field_index("ksor"), f_kdat = t.field_index("kdat"),
                    f_far = t.field_index("far"), f_tbar = t.field_index("tbar"),
                    f_tbft = t.field_index("tbft"), f_tbsz = t.field_index("tbsz"),
                    f_kvaft = t.field_index("kvaft"), f_etbft = t.field_index("etbft"),
                    f_terit = t.field_index("terit"), f_afa = t.field_index("afa"),
                    f_jog = t.field_index("jog");
  record_buffer b = t.new_record();
  s.tx().begin();
  for (const row& r : rows()) {
    b.set_raw(f_sorszam, r.sorszam);
    b.set_text(f_cikk, r.cikk);
    b.set_number(f_ksor, r.ksor);
    b.set_raw(f_kdat, r.kdat);
    b.set_number(f_far, cents(r.far));
    b.set_number(f_tbar, cents(r.tbar));
    b.set_number(f_tbft, cents(r.tbft));
    b.set_text(f_tbsz, r.tbsz);
    b.set_number(f_kvaft, cents(r.kvaft));
    b.set_number(f_etbft, cents(r.etbft));
    b.set_number(f_terit, cents(r.terit));
    b.set_text(f_afa, r.afa);
    b.set_number(f_jog, r.jog);
    t.append(b);
  }
  s.tx().commit();
}

// The folder of the table the reads and updates use, filled once.
const std::filesystem::path& our_folder() {
  static const std::filesystem::path path = [] {
    auto f = folder() / "D000001";
    make_our_folder(f);
    our_session s(f);
    append_all(s);
    return f;
  }();
  return path;
}

const std::filesystem::path& our_table() {
  static const std::filesystem::path path = our_folder() / (std::string(our_name) + ".dbf");
  return path;
}

// ---- SQLite ----

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "sqlite"));
}

// With its journal (WAL, every commit synced) or without one.
enum class sqlite_mode { wal_full, no_journal };

sqlite3* open_sqlite(const std::filesystem::path& path, sqlite_mode mode = sqlite_mode::wal_full) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
        "open");
  const std::string pragmas =
      std::string(mode == sqlite_mode::wal_full
                      ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                      : "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;") +
      " PRAGMA cache_size=-" + std::to_string(cache_mib() * 1024) + ";";
  check(sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr), db, "pragmas");
  return db;
}

void exec(sqlite3* db, const char* sql) {
  check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  return s;
}

void bind_text(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// A new database holding the empty table with its index.
sqlite3* make_sqlite(const std::filesystem::path& path, sqlite_mode mode) {
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
  sqlite3* db = open_sqlite(path, mode);
  exec(db,
       "CREATE TABLE forgdat(sorszam TEXT, cikk TEXT, ksor INTEGER, kdat TEXT, far INTEGER, "
       "tbar INTEGER, tbft INTEGER, tbsz TEXT, kvaft INTEGER, etbft INTEGER, terit INTEGER, "
       "afa TEXT, jog INTEGER);"
       "CREATE INDEX sorcikk ON forgdat(sorszam, cikk);");
  return db;
}

// The timed part of an append: BEGIN, every row, COMMIT.
void append_all(sqlite3* db) {
  exec(db, "BEGIN");
  sqlite3_stmt* ins =
      prepare(db, "INSERT INTO forgdat VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)");
  for (const row& r : rows()) {
    bind_text(ins, 1, r.sorszam);
    bind_text(ins, 2, r.cikk);
    sqlite3_bind_int(ins, 3, r.ksor);
    bind_text(ins, 4, r.kdat);
    sqlite3_bind_int64(ins, 5, r.far);
    sqlite3_bind_int64(ins, 6, r.tbar);
    sqlite3_bind_int64(ins, 7, r.tbft);
    bind_text(ins, 8, r.tbsz);
    sqlite3_bind_int64(ins, 9, r.kvaft);
    sqlite3_bind_int64(ins, 10, r.etbft);
    sqlite3_bind_int64(ins, 11, r.terit);
    bind_text(ins, 12, r.afa);
    sqlite3_bind_int(ins, 13, r.jog);
    check(sqlite3_step(ins), db, "insert");
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  exec(db, "COMMIT");
}

// The database the reads and updates of a mode use, filled once.
const std::filesystem::path& sqlite_db(sqlite_mode mode = sqlite_mode::wal_full) {
  static const std::filesystem::path paths[2] = {folder() / "forgdat.sqlite",
                                                 folder() / "forgdat-nojournal.sqlite"};
  static bool filled[2] = {false, false};
  const int m = static_cast<int>(mode);
  if (!filled[m]) {
    sqlite3* db = make_sqlite(paths[m], mode);
    append_all(db);
    sqlite3_close(db);
    filled[m] = true;
  }
  return paths[m];
}

// ---- The benchmarks ----

void append_balnex(benchmark::State& state) {
  rows();
  const auto path = folder() / "D000002";
  for (auto _ : state) {
    state.PauseTiming();
    make_our_folder(path);
    auto s = std::make_unique<our_session>(path);
    state.ResumeTiming();
    append_all(*s);
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * row_count);
}

template <sqlite_mode mode>
void append_sqlite(benchmark::State& state) {
  rows();
  const auto path = folder() / "append.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = make_sqlite(path, mode);
    state.ResumeTiming();
    append_all(db);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * row_count);
}

void scan_balnex(benchmark::State& state) {
  tagged_table t(posix_vfs(), our_table(), our_tags(), our_options());
  const std::size_t tbft = t.field_index("tbft");
  std::int64_t sum = 0;
  for (auto _ : state) {
    cursor c(t);
    Decimal total;
    for (bool on = c.go_top(); on; on = c.skip())
      total = total + c.record().number(tbft).value_or(Decimal{});
    sum = total.units();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * row_count);
}

void scan_sqlite(benchmark::State& state) {
  sqlite3* db = open_sqlite(sqlite_db());
  sqlite3_stmt* q = prepare(db, "SELECT tbft FROM forgdat");
  std::int64_t sum = 0;
  for (auto _ : state) {
    sum = 0;
    while (sqlite3_step(q) == SQLITE_ROW) sum += sqlite3_column_int64(q, 0);
    sqlite3_reset(q);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(q);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * row_count);
}

void seek_balnex(benchmark::State& state) {
  tagged_table t(posix_vfs(), our_table(), our_tags(), our_options());
  const std::size_t tbft = t.field_index("tbft");
  std::vector<std::string> keys;
  for (std::uint32_t p : probes()) keys.push_back(rows()[p - 1].sorszam + rows()[p - 1].cikk);
  cursor c(t);
  c.set_order("sorcikk");
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (const std::string& k : keys) {
      if (!c.seek(k)) throw std::logic_error("a key was not found");
      sum += c.record().number(tbft)->units();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * probe_count);
}

void seek_sqlite(benchmark::State& state) {
  sqlite3* db = open_sqlite(sqlite_db());
  sqlite3_stmt* q = prepare(db, "SELECT tbft FROM forgdat WHERE sorszam=?1 AND cikk=?2 LIMIT 1");
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (std::uint32_t p : probes()) {
      const row& r = rows()[p - 1];
      bind_text(q, 1, r.sorszam);
      bind_text(q, 2, r.cikk);
      if (sqlite3_step(q) != SQLITE_ROW) throw std::logic_error("a key was not found");
      sum += sqlite3_column_int64(q, 0);
      sqlite3_reset(q);
    }
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(q);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * probe_count);
}

void update_balnex(benchmark::State& state) {
  our_session s(our_folder());
  tagged_table& t = s.table();
  const std::size_t terit = t.field_index("terit");
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    s.tx().begin();
    for (std::uint32_t p : probes()) t.replace_number(p, terit, cents(rows()[p - 1].terit + round));
    s.tx().commit();
  }
  state.SetItemsProcessed(state.iterations() * probe_count);
}

template <sqlite_mode mode>
void update_sqlite(benchmark::State& state) {
  sqlite3* db = open_sqlite(sqlite_db(mode), mode);
  sqlite3_stmt* u = prepare(db, "UPDATE forgdat SET terit=?1 WHERE rowid=?2");
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    exec(db, "BEGIN");
    for (std::uint32_t p : probes()) {
      sqlite3_bind_int64(u, 1, rows()[p - 1].terit + round);
      sqlite3_bind_int64(u, 2, p);
      check(sqlite3_step(u), db, "update");
      sqlite3_reset(u);
    }
    exec(db, "COMMIT");
  }
  sqlite3_finalize(u);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * probe_count);
}

void open_balnex(benchmark::State& state) {
  our_table();
  for (auto _ : state) {
    tagged_table t(posix_vfs(), our_table(), our_tags(), our_options());
    if (t.index_was_rebuilt()) throw std::logic_error("the index was rebuilt on open");
    benchmark::DoNotOptimize(t.record_count_with_deleted());
  }
}

void open_sqlite_db(benchmark::State& state) {
  sqlite_db();
  for (auto _ : state) {
    sqlite3* db = open_sqlite(sqlite_db());
    sqlite3_stmt* q = prepare(db, "SELECT tbft FROM forgdat WHERE sorszam=?1 AND cikk=?2 LIMIT 1");
    sqlite3_finalize(q);
    sqlite3_close(db);
  }
}

}  // namespace

BENCHMARK(append_balnex)->Name("append/balnex")->Unit(benchmark::kMillisecond);
BENCHMARK(append_sqlite<sqlite_mode::wal_full>)
    ->Name("append/sqlite_wal_full")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(append_sqlite<sqlite_mode::no_journal>)
    ->Name("append/sqlite_no_journal")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(scan_balnex)->Name("scan/balnex")->Unit(benchmark::kMillisecond);
BENCHMARK(scan_sqlite)->Name("scan/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(seek_balnex)->Name("seek/balnex")->Unit(benchmark::kMillisecond);
BENCHMARK(seek_sqlite)->Name("seek/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(update_balnex)->Name("update/balnex")->Unit(benchmark::kMillisecond);
BENCHMARK(update_sqlite<sqlite_mode::wal_full>)
    ->Name("update/sqlite_wal_full")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(update_sqlite<sqlite_mode::no_journal>)
    ->Name("update/sqlite_no_journal")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(open_balnex)->Name("open/balnex")->Unit(benchmark::kMicrosecond);
BENCHMARK(open_sqlite_db)->Name("open/sqlite")->Unit(benchmark::kMicrosecond);
