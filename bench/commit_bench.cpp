// The commit of a prescription-sized transaction (a forg header, 3 forgtet
// lines, 30 forgdat occasions and one ceg update) on the real file system,
// by one desk alone (desks_bench has several at once):
// our container and journal against SQLite in WAL mode with
// synchronous=FULL, committing the same rows into tables with the same
// indexes, in the same run and the same temporary folder.
//
//   cmake -S . -B build-bench -G Ninja -DBALNEX_BUILD_BENCH=ON
//   cmake --build build-bench --target commit_bench && build-bench/bench/commit_bench
//
// The *_commit benchmarks time the commit alone (the rows are written
// first, untimed); the *_transaction ones time writes and commit together.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_prescription.h"

namespace {

using namespace balnex;
using namespace balnex::store;
namespace fs = std::filesystem;

using bench::day;
using bench::make_temp_folder;
using bench::services;

// ---- balnex ----

struct balnex_db {
  // The company folder sits inside a fresh temporary folder, because the desk session takes the
  // parent as the program folder. The destructor therefore removes the parent.
  fs::path folder = make_temp_folder("balnex-bench") / "D123456";
  std::unique_ptr<bench::desk_session> desk;
  int serial = 0;

  balnex_db() {
    bench::make_code_folder(folder);
    desk = std::make_unique<bench::desk_session>(folder);
  }
  // Members are destroyed only after this body, so the desk is closed by hand before its files are
  // deleted.
  ~balnex_db() {
    desk.reset();
    fs::remove_all(folder.parent_path());
  }

  void write_prescription() {
    const int n = ++serial;
    bench::append_prescription(*desk->areas, n);
    // Record 1 is the single ceg record that make_code_folder appended.
    desk->table("ceg").replace_number(1, "tbsorsz", Decimal(n));
  }
};

// Both variants do the same work and differ only in the span they report. If the writes took 300
// µs and the commit 200 µs, commit_only reports 200 and the other 500. Setting up the database
// lies outside the loop and is never counted.
template <bool commit_only>
void BM_balnex(benchmark::State& state) {
  balnex_db b;
  transaction_engine& tx = b.desk->tx();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    tx.begin();
    b.write_prescription();
    const auto t1 = std::chrono::steady_clock::now();
    tx.commit();
    const auto t2 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(commit_only ? t2 - t1 : t2 - t0).count());
  }
}

// ---- SQLite ----

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The SQLite counterpart of balnex_db: the constructor makes the schema and prepares the four
// statements once, so that no iteration pays for compiling its inserts.
struct sqlite_db {
  fs::path folder = make_temp_folder("sqlite-bench");
  sqlite3* db = nullptr;
  sqlite3_stmt* forg = nullptr;
  sqlite3_stmt* forgtet = nullptr;
  sqlite3_stmt* forgdat = nullptr;
  sqlite3_stmt* ceg = nullptr;
  int serial = 0;

  void exec(const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    return s;
  }

  sqlite_db() {
    check(sqlite3_open((folder / "bench.db").c_str(), &db), db, "open");
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at every commit; with NORMAL a commit would return without
    // that sync and the comparison would not be even.
    exec("PRAGMA synchronous=FULL");
    exec(
        "CREATE TABLE forg(sorszam TEXT, datum TEXT, orvos TEXT, taj TEXT, bno TEXT, jog INT,"
        " forghely TEXT)");
    exec(
        "CREATE INDEX forg_sorszam ON forg(sorszam); CREATE INDEX forg_datum ON forg(datum);"
        "CREATE INDEX forg_orvos ON forg(orvos); CREATE INDEX forg_taj ON forg(taj)");
    exec("CREATE TABLE forgtet(sorszam TEXT, cikk TEXT, cikknev TEXT, menny INT)");
    exec(
        "CREATE INDEX forgtet_sorszam ON forgtet(sorszam);"
        "CREATE INDEX forgtet_sorcikk ON forgtet(sorszam, cikk)");
    exec(
        "CREATE TABLE forgdat(sorszam TEXT, cikk TEXT, ksor INT, kdat TEXT, far TEXT, tbft TEXT,"
        " terit TEXT)");
    exec(
        "CREATE INDEX forgdat_sorszam ON forgdat(sorszam);"
        "CREATE INDEX forgdat_sorcikk ON forgdat(sorszam, cikk);"
        "CREATE INDEX forgdat_sordat ON forgdat(sorszam, cikk, kdat)");
    // The only row inserted gets rowid 1, which the prepared UPDATE below relies on. The tables
    // must exist before the statements are prepared.
    exec("CREATE TABLE ceg(gyfnev TEXT, tbsorsz INT); INSERT INTO ceg VALUES('Aquivel', 0)");
    forg = prepare("INSERT INTO forg VALUES(?,?,?,?,?,?,?)");
    forgtet = prepare("INSERT INTO forgtet VALUES(?,?,?,?)");
    forgdat = prepare("INSERT INTO forgdat VALUES(?,?,?,?,?,?,?)");
    ceg = prepare("UPDATE ceg SET tbsorsz = ? WHERE rowid = 1");
  }
  ~sqlite_db() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto* s : {forg, forgtet, forgdat, ceg}) sqlite3_finalize(s);
    sqlite3_close(db);
    fs::remove_all(folder);
  }

  // Parameter numbers start at 1. The copy made by SQLITE_TRANSIENT is needed because many callers
  // pass a temporary string that is gone before the statement runs.
  static void text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Runs a statement that returns no rows, then resets it for the next use. Bindings stay in
  // place, so callers bind every parameter each time.
  void run(sqlite3_stmt* s) {
    check(sqlite3_step(s), db, "step");
    sqlite3_reset(s);
  }

  // Writes the same values as bench::append_prescription plus the ceg update; a change to one must
  // be made in the other, or the two sides no longer do equal work.
  void write_prescription() {
    const int n = ++serial;
    const std::string sorszam = bench::serial(n);
    text(forg, 1, sorszam);
    // Headers fall on 1 to 28 September 2024; with k up to 10 the latest occasion is 8 October.
    text(forg, 2, day(n % 28).to_text());
    text(forg, 3, "12345" + std::to_string(100000000000 + n) + "1");
    text(forg, 4, std::to_string(100000000 + n * 7));
    text(forg, 5, "M1990");
    sqlite3_bind_int(forg, 6, 1);
    text(forg, 7, "3000");
    run(forg);
    for (int line = 0; line < 3; ++line) {
      text(forgtet, 1, sorszam);
      text(forgtet, 2, services[line]);
      text(forgtet, 3, "Kádfürdő");
      sqlite3_bind_int(forgtet, 4, 10);
      run(forgtet);
      for (int k = 1; k <= 10; ++k) {
        text(forgdat, 1, sorszam);
        text(forgdat, 2, services[line]);
        sqlite3_bind_int(forgdat, 3, k);
        text(forgdat, 4, day(n % 28 + k).to_text());
        text(forgdat, 5, std::to_string(1200 + 100 * line) + ".00");
        text(forgdat, 6, "800.00");
        text(forgdat, 7, "400.00");
        run(forgdat);
      }
    }
    sqlite3_bind_int(ceg, 1, n);
    run(ceg);
  }
};

// Takes its times at the same points as BM_balnex, with BEGIN and COMMIT run as plain SQL.
template <bool commit_only>
void BM_sqlite(benchmark::State& state) {
  sqlite_db s;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.exec("BEGIN");
    s.write_prescription();
    const auto t1 = std::chrono::steady_clock::now();
    s.exec("COMMIT");
    const auto t2 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(commit_only ? t2 - t1 : t2 - t0).count());
  }
}

// UseManualTime makes the library use the time given to SetIterationTime, which is how the writes
// stay out of the commit figures although they run inside the loop.
BENCHMARK(BM_balnex<true>)->Name("balnex_commit")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sqlite<true>)->Name("sqlite_commit")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_balnex<false>)
    ->Name("balnex_transaction")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sqlite<false>)
    ->Name("sqlite_transaction")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
