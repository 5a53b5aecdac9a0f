// The two spreadsheet statements over the tables of a large bath's year:
// 60 000 prescriptions recorded evenly over 2024, each with two services
// of ten occasions given on the twenty days up to its record date
// (1 200 000 occasions in all).
//
// fkimutat takes the whole year as its period (every prescription, read
// through forg's datum tag, and every occasion, through forgdat's sorcikk
// tag) and lists the occasions up to a closing date: the end of 2023
// (those given before the year: 31 000 rows), the end of January 2024
// (131 000 rows) and, as a stress case, the end of June (600 000 rows).
// tkimutat counts the whole year's occasions, of every service and of one.
// Each run writes its workbook (synced) into a temporary folder; the
// previous run's file is removed untimed.
//
// The year's tables are built once per program run, untimed, in /tmp.
// Figures are meant for a Release build:
//   statements_bench --benchmark_repetitions=10 --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench_values.h"
#include "platform/recording_folder_picker.h"
#include "reports/statements/fkimutat_run.h"
#include "reports/statements/tkimutat_run.h"
#include "routines/scrambler.h"
#include "routines/scripted_message_box.h"
#include "store/file/vfs.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

constexpr int year_rx = 60'000;
constexpr int occasions_per_item = 10;
constexpr const char* service_codes[] = {"211111120", "211121140"};

using bench::digits;
using bench::serial;
using bench::ymd;

class year_tables {
 public:
  year_tables() {
    char pattern[] = "/tmp/balnex-statements-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    fs::create_directory(folder_ / "excel");
    write_plain();
    // Opening with the tags builds each index in one pass.
    for (const char* name : {"forg", "forgdat", "cikkek", "ceg"})
      tables_.emplace_back(std::make_unique<store::tagged_table>(
          store::posix_vfs(), folder_ / (std::string(name) + ".dbf"),
          store::table_definition(name).tags));
  }
  ~year_tables() {
    tables_.clear();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  year_tables(const year_tables&) = delete;
  year_tables& operator=(const year_tables&) = delete;

  fs::path excel() const { return folder_ / "excel"; }
  store::tagged_table& forg() { return *tables_[0]; }
  store::tagged_table& forgdat() { return *tables_[1]; }
  store::tagged_table& cikkek() { return *tables_[2]; }
  store::tagged_table& ceg() { return *tables_[3]; }

 private:
  void write_plain() {
    auto create = [&](const std::string& name) {
      store::table_options quick;
      quick.auto_flush = false;
      return store::table::create(store::posix_vfs(), folder_ / (name + ".dbf"),
                                  store::table_definition(name).fields, quick);
    };
    store::table ceg = create("ceg"), cikkek = create("cikkek");
    store::record_buffer c = ceg.new_record();
    c.set_raw("gyfnev", CRYPT_text("Hévízi Gyógyfürdő Kft."));
    ceg.append(c);
    store::record_buffer s = cikkek.new_record();
    for (const char* code : service_codes) {
      s.set_text("cikk", code);
      s.set_text("cikknev", std::string("Kezelés ") + code);
      cikkek.append(s);
    }
    ceg.flush();
    cikkek.flush();

    store::table forg = create("forg"), forgdat = create("forgdat");
    store::record_buffer h = forg.new_record(), o = forgdat.new_record();
    const Date start = ymd(2024, 1, 1);
    for (int i = 0; i < year_rx; ++i) {
      const std::string sorszam = serial(i + 1);
      const Date datum = start.add_days(static_cast<int>(366LL * i / year_rx));
      h.set_text("sorszam", sorszam);
      h.set_date("datum", datum);
      h.set_text("orvos", digits(100000000000000000LL + i, 18));
      h.set_text("korr", i % 50 == 0 ? "42" : "");
      forg.append(h);
      for (int item = 0; item < 2; ++item)
        for (int k = 0; k < occasions_per_item; ++k) {
          o.set_text("sorszam", sorszam);
          o.set_text("cikk", service_codes[item]);
          o.set_number("ksor", k + 1);
          o.set_date("kdat", datum.add_days(-19 + item * occasions_per_item + k));
          o.set_number("tbft", Decimal(750));
          o.set_text("afa", " 27");
          forgdat.append(o);
        }
    }
    forg.flush();
    forgdat.flush();
  }

  fs::path folder_;
  std::vector<std::unique_ptr<store::tagged_table>> tables_;
};

year_tables& tables() {
  static year_tables built;
  return built;
}

void remove_previous_file(const fs::path& folder) {
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) fs::remove(e);
  ::sync();
}

void BM_fkimutat_year(benchmark::State& state) {
  year_tables& y = tables();
  const Date closing = state.range(0) == 0   ? ymd(2023, 12, 31)
                       : state.range(0) == 1 ? ymd(2024, 1, 31)
                                             : ymd(2024, 6, 30);
  scripted_message_box mb;
  platform::recording_folder_picker picker;
  picker.answer = y.excel();
  reports::statement_services services{mb, picker, y.excel()};
  const reports::fkimutat_tables t{y.forg(), y.forgdat(), y.cikkek(), y.ceg()};
  for (auto _ : state) {
    state.PauseTiming();
    remove_previous_file(y.excel());
    state.ResumeTiming();
    if (reports::run_fkimutat(t, {ymd(2024, 1, 1), ymd(2024, 12, 31), closing}, services) !=
        reports::statement_end::written)
      state.SkipWithError("the statement was not written");
  }
  state.counters["file_MB"] =
      static_cast<double>(fs::file_size(y.excel() / "Kezelések2024.01.01_2024.12.31.XLSX")) / 1e6;
}

BENCHMARK(BM_fkimutat_year)
    ->ArgName("closing")
    ->Arg(0)  // 2023.12.31
    ->Arg(1)  // 2024.01.31
    ->Arg(2)  // 2024.06.30
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_tkimutat_year(benchmark::State& state) {
  year_tables& y = tables();
  const std::string cikk = state.range(0) == 0 ? "" : service_codes[0];
  scripted_message_box mb;
  platform::recording_folder_picker picker;
  picker.answer = y.excel();
  reports::statement_services services{mb, picker, y.excel()};
  const reports::tkimutat_tables t{y.forgdat(), y.cikkek(), y.ceg()};
  for (auto _ : state) {
    state.PauseTiming();
    remove_previous_file(y.excel());
    state.ResumeTiming();
    if (reports::run_tkimutat(t, {ymd(2024, 1, 1), ymd(2024, 12, 31), cikk},
                              cikk.empty() ? "Minden kezelés" : "Kezelés", services) !=
        reports::statement_end::written)
      state.SkipWithError("the statement was not written");
  }
}

BENCHMARK(BM_tkimutat_year)
    ->ArgName("one_service")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
