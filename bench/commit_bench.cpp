// The commit of a prescription-sized transaction (a forg header, 3 forgtet
// lines, 30 forgdat occasions and one ceg update) on the real file system:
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

#include "store/container/container.h"
#include "store/table/schema.h"
#include "store/index/tagged_table.h"
#include "store/cursor/work_area.h"

namespace {

using namespace balnex;
using namespace balnex::store;
namespace fs = std::filesystem;

fs::path make_temp_folder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string serial_text(int serial) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6d", serial);
  return buf;
}

const char* const services[3] = {"216130310", "216130320", "216130330"};
Date day(int offset) { return Date::from_ymd(2024, 9, 1)->add_days(offset); }

// ---- balnex ----

struct balnex_db {
  fs::path folder;
  std::unique_ptr<container> db;
  std::unique_ptr<work_areas> areas;
  int serial = 0;

  balnex_db() : folder(make_temp_folder("balnex-bench") / "D123456") {
    fs::create_directories(folder);
    vfs& v = posix_vfs();
    for (std::string_view name : container_tables()) {
      const table_def& d = table_definition(name);
      tagged_table::create(v, folder / (std::string(name) + ".dbf"), d.fields, d.tags).sync();
    }
    container::create(v, folder);
    db = container::open(v, folder);
    for (std::string_view name : container_tables())
      db->add_table(name, std::string(name) + ".dbf");
    areas = std::make_unique<work_areas>(v, folder.parent_path());
    areas->set_current_container(db.get());
    for (std::string_view name : container_tables()) areas->open({std::string(name)});
    tagged_table& ceg = areas->area("ceg").table();
    auto r = ceg.new_record();
    r.set_text("gyfnev", "Aquivel");
    ceg.append(r);
    db->transactions().commit_pending();
  }
  ~balnex_db() {
    areas.reset();
    db.reset();
    fs::remove_all(folder.parent_path());
  }

  void write_prescription() {
    const int n = ++serial;
    const std::string sorszam = serial_text(n);
    tagged_table& forg = areas->area("forg").table();
    auto h = forg.new_record();
    h.set_text("sorszam", sorszam);
    h.set_date("datum", day(n % 28));
    h.set_text("orvos", "12345" + std::to_string(100000000000 + n) + "1");
    h.set_text("taj", std::to_string(100000000 + n * 7));
    h.set_text("bno", "M1990");
    h.set_number("jog", 1);
    h.set_text("forghely", "3000");
    forg.append(h);
    tagged_table& forgtet = areas->area("forgtet").table();
    tagged_table& forgdat = areas->area("forgdat").table();
    for (int line = 0; line < 3; ++line) {
      auto t = forgtet.new_record();
      t.set_text("sorszam", sorszam);
      t.set_text("cikk", services[line]);
      t.set_text("cikknev", "Kádfürdő");
      t.set_number("menny", 10);
      forgtet.append(t);
      for (int k = 1; k <= 10; ++k) {
        auto d = forgdat.new_record();
        d.set_text("sorszam", sorszam);
        d.set_text("cikk", services[line]);
        d.set_number("ksor", k);
        d.set_date("kdat", day(n % 28 + k));
        d.set_number("far", Decimal(1200 + 100 * line));
        d.set_number("tbft", Decimal(800));
        d.set_number("terit", Decimal(400));
        forgdat.append(d);
      }
    }
    areas->area("ceg").table().replace_number(1, "tbsorsz", Decimal(n));
  }
};

template <bool commit_only>
void BM_balnex(benchmark::State& state) {
  balnex_db b;
  transaction_engine& tx = b.db->transactions();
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
    exec("CREATE TABLE ceg(gyfnev TEXT, tbsorsz INT); INSERT INTO ceg VALUES('Aquivel', 0)");
    forg = prepare("INSERT INTO forg VALUES(?,?,?,?,?,?,?)");
    forgtet = prepare("INSERT INTO forgtet VALUES(?,?,?,?)");
    forgdat = prepare("INSERT INTO forgdat VALUES(?,?,?,?,?,?,?)");
    ceg = prepare("UPDATE ceg SET tbsorsz = ? WHERE rowid = 1");
  }
  ~sqlite_db() {
    for (auto* s : {forg, forgtet, forgdat, ceg}) sqlite3_finalize(s);
    sqlite3_close(db);
    fs::remove_all(folder);
  }

  static void text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void run(sqlite3_stmt* s) {
    check(sqlite3_step(s), db, "step");
    sqlite3_reset(s);
  }

  void write_prescription() {
    const int n = ++serial;
    const std::string sorszam = serial_text(n);
    text(forg, 1, sorszam);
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
