// The settlement run of one month over the tables of a whole year: the
// prescriptions of the period found through forg's datum tag, their items
// and occasions read through the sorszam tags, the lines built and stored
// in tbforg, the totals kept, the header made and both files written.
//
// The year's tables are built once per program run and size (plain
// appends, then the tags in one pass), in a temporary folder; only the
// month's run is timed. Three sizes: the year of 60 000 prescriptions
// (1 200 000 dated occasions) with a month of 5 000 (100 000 occasions),
// the year doubled, and the month doubled.
//
// BM_settle_month_checked times the whole run as the settlement window
// makes it on "OK" (settle(): the place table packed, every prescription
// of the month checked by ellen1, with its identifier and its patient's
// cures of the year sought, the lines built and stored, the header made and
// the files written), through the work areas on the same year's tables in
// their container; the window's opening (the work tables made anew) is not
// timed.
//
// The speed of these virtual machines drifts by half within seconds, so
// compare the sizes with their runs interleaved:
//   settlement_bench --benchmark_enable_random_interleaving=true
//                    --benchmark_repetitions=10 --benchmark_min_time=0.3
// or read the ratios of BM_doubling_ratios, which pairs the runs.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_values.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "settlement/header_record.h"
#include "settlement/line_builder.h"
#include "settlement/prescription_reader.h"
#include "settlement/settlement_run.h"
#include "settlement/settlement_destinations.h"
#include "settlement/settlement_file_names.h"
#include "settlement/settlement_line.h"
#include "routines/scrambler.h"
#include "routines/scripted_message_box.h"
#include "store/container/container.h"
#include "store/cursor/cursor.h"
#include "store/cursor/work_area.h"
#include "store/table/table_files.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

constexpr int items_per_rx = 2;
constexpr int occasions_per_item = 10;  // 20 dated occasions a prescription
constexpr int settled_month = 3;

using bench::digits;
using bench::serial;
using bench::ymd;

// The record date of prescription i (0-based) of a year whose month
// `settled_month` holds `month_rx` of `year_rx`, the rest spread evenly
// over the other eleven months; prescriptions come in date order.
Date record_date(int i, int year_rx, int month_rx) {
  const Date start = ymd(2024, 1, 1);
  const Date month_start = ymd(2024, settled_month, 1);
  const Date month_end = ymd(2024, settled_month + 1, 1).add_days(-1);
  const int before_days = month_start.days_since(start);
  const int month_days = month_end.days_since(month_start) + 1;
  const int after_days = ymd(2024, 12, 31).days_since(month_end);
  const int others = year_rx - month_rx;
  const int before =
      static_cast<int>(static_cast<long long>(others) * before_days / (before_days + after_days));
  if (i < before) return start.add_days(static_cast<int>(1LL * i * before_days / before));
  i -= before;
  if (i < month_rx) return month_start.add_days(static_cast<int>(1LL * i * month_days / month_rx));
  i -= month_rx;
  return month_end.add_days(1 + static_cast<int>(1LL * i * after_days / (others - before)));
}

class year_tables {
 public:
  year_tables(int year_rx, int month_rx) {
    char pattern[] = "/tmp/balnex-settlement-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    fs::create_directories(folder_ / "tbfelad");
    write_plain(year_rx, month_rx);
    // Opening with the tags builds each index in one pass.
    open(forg_, "forg");
    open(forgtet_, "forgtet");
    open(forgdat_, "forgdat");
    write_company();
  }
  ~year_tables() {
    areas_.reset();
    db_.reset();
    forgdat_.reset();
    forgtet_.reset();
    forg_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  year_tables(const year_tables&) = delete;
  year_tables& operator=(const year_tables&) = delete;

  const fs::path& folder() const { return folder_; }
  store::tagged_table& forg() { return *forg_; }
  store::tagged_table& forgtet() { return *forgtet_; }
  store::tagged_table& forgdat() { return *forgdat_; }

  // The session of the program on the folder as a code folder, made on
  // first use.
  store::work_areas& areas() {
    if (!areas_) {
      store::container::create(store::posix_vfs(), folder_);
      db_ = store::container::open(store::posix_vfs(), folder_);
      for (std::string_view name : store::container_tables())
        db_->add_table(name, std::string(name) + ".dbf");
      areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), folder_);
      areas_->set_current_container(db_.get());
    }
    return *areas_;
  }

 private:
  // ceg (monthly settlements, the last closed date the end of February),
  // one dispensing place and an empty services table.
  void write_company() {
    for (const char* name : {"ceg", "forghely", "cikkek"}) {
      const store::table_def& def = store::table_definition(name);
      store::create_table(store::posix_vfs(), store::table_file(folder_, def), def);
    }
    store::tagged_table ceg = store::open_table(store::posix_vfs(), folder_ / "ceg.dbf",
                                                store::table_definition("ceg"));
    store::record_buffer c = ceg.new_record();
    c.set_raw("tbkod", CRYPT_text("204749"));
    c.set_raw("gyfnev", CRYPT_text("Nagy Gyógyfürdő"));
    c.set_text("tbdb", "1");
    c.set_text("afakor", "01");
    c.set_date("tbzar", ymd(2024, settled_month, 1).add_days(-1));
    (void)c.set_number("tbsorsz", Decimal(11));
    ceg.append(c);
    store::tagged_table places = store::open_table(
        store::posix_vfs(), folder_ / "forghely.dbf", store::table_definition("forghely"));
    store::record_buffer p = places.new_record();
    p.set_text("forghely", "3001");
    places.append(p);
  }

  void open(std::optional<store::tagged_table>& slot, const std::string& name) {
    slot.emplace(store::posix_vfs(), folder_ / (name + ".dbf"), store::table_definition(name).tags);
  }

  void write_plain(int year_rx, int month_rx) {
    auto create = [&](const std::string& name) {
      store::table_options quick;
      quick.auto_flush = false;
      return store::table::create(store::posix_vfs(), folder_ / (name + ".dbf"),
                                  store::table_definition(name).fields, quick);
    };
    store::table forg = create("forg"), forgtet = create("forgtet"), forgdat = create("forgdat");
    store::record_buffer h = forg.new_record(), t = forgtet.new_record(), o = forgdat.new_record();
    for (int i = 0; i < year_rx; ++i) {
      const std::string s = serial(i + 1);
      const Date datum = record_date(i, year_rx, month_rx);
      h.set_text("sorszam", s);
      h.set_date("datum", datum);
      h.set_text("orvos", digits(100000000000000000LL + i, 18));
      h.set_text("pecset", "1234567");
      // Prescribed, redeemed and treated before the record date, so that
      // every prescription passes the checks.
      h.set_date("fdat", datum.add_days(-14));
      h.set_date("bdat", datum.add_days(-12));
      h.set_text("taj", digits(100000000 + i, 9));
      h.set_date("szuldat", ymd(1950, 1, 1).add_days(i % 10000));
      h.set_text("bno", "M1690");
      h.set_text("antsz", "AB1234567");
      h.set_text("naplo", std::to_string(i + 1));
      h.set_number("jog", 1);
      h.set_text("forghely", "3001");
      h.set_logical("folytat", false);
      h.set_logical("jnodatv", false);
      forg.append(h);
      for (int item = 0; item < items_per_rx; ++item) {
        const std::string cikk = item == 0 ? "211111120" : "211121140";
        t.set_text("sorszam", s);
        t.set_text("cikk", cikk);
        t.set_number("menny", occasions_per_item);
        t.set_number("fmenny", occasions_per_item);
        forgtet.append(t);
        for (int k = 0; k < occasions_per_item; ++k) {
          o.set_text("sorszam", s);
          o.set_text("cikk", cikk);
          o.set_number("ksor", k + 1);
          o.set_date("kdat", datum.add_days(k + 1 - occasions_per_item));
          o.set_number("far", Decimal(1850 + item * 100));
          o.set_number("tbar", Decimal(1500));
          o.set_number("tbft", Decimal(750));
          o.set_number("kvaft", Decimal(0));
          o.set_text("tbsz", "050");
          o.set_text("afa", "27");
          forgdat.append(o);
        }
      }
    }
    forg.flush();
    forgtet.flush();
    forgdat.flush();
  }

  fs::path folder_;
  std::optional<store::tagged_table> forg_, forgtet_, forgdat_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

year_tables& tables_for(int year_rx, int month_rx) {
  static std::map<std::pair<int, int>, std::unique_ptr<year_tables>> built;
  auto& slot = built[{year_rx, month_rx}];
  if (!slot) slot = std::make_unique<year_tables>(year_rx, month_rx);
  return *slot;
}

struct run_result {
  std::size_t prescriptions = 0, lines = 0;
};

// The month's run, as the settlement window makes it after its checks.
run_result settle_month(year_tables& y, const fs::path& work) {
  const Date datum1 = ymd(2024, settled_month, 1);
  const Date datum2 = ymd(2024, settled_month + 1, 1).add_days(-1);
  const settlement::line_context context{"204749", datum1, datum2, false, "01"};

  store::table_options work_options;
  work_options.auto_flush = false;
  store::table tbfej = store::table::create(store::posix_vfs(), work / "tbfej.dbf",
                                            store::table_definition("tbfej").fields);
  store::table tbforg =
      store::table::create(store::posix_vfs(), work / "tbforg.dbf",
                           store::table_definition("tbforg").fields, work_options);

  settlement::run_counters counters;
  settlement::vat_totals totals;
  settlement::line_store lines(tbforg);
  settlement::indexed_prescription_reader reader(y.forgtet(), y.forgdat());
  store::cursor forg(y.forg());
  forg.set_order("datum");
  run_result result;
  const std::size_t datum = y.forg().field_index("datum");
  for (forg.seek_at_or_after({store::key_value::date(datum1)}); !forg.eof(); forg.skip()) {
    const store::record_view r = forg.record();
    if (*r.date(datum) > datum2) break;
    const settlement::prescription rx = reader.read(y.forg(), r.recno());
    for (const settlement::settlement_line& line :
         settlement::build_lines(rx, context, counters, totals)) {
      lines.append(line);
      ++result.lines;
    }
    ++result.prescriptions;
  }
  tbforg.flush();

  settlement::make_header_record(
      tbfej, {"QZ71", "02.00", "204749", 1, result.lines, datum1, datum2, 12, "01"});
  const std::optional<std::string> period = settlement::period_part("1", datum1, datum2);
  settlement::write_settlement_files(work / "tbfelad", settlement::tb_path_names(*period), tbfej,
                                     tbforg);
  return result;
}

void remove_previous_run(const fs::path& folder) {
  for (const char* name : {"tbfej.dbf", "tbforg.dbf"}) fs::remove(folder / name);
  for (const fs::directory_entry& e : fs::directory_iterator(folder / "tbfelad")) fs::remove(e);
  // Completes the removal on disk now (on a file system mounted with
  // "discard" the freed blocks are trimmed at the next journal commit,
  // which would otherwise be the timed run's first fsync).
  ::sync();
}

void BM_settle_month(benchmark::State& state) {
  const int year_rx = static_cast<int>(state.range(0));
  const int month_rx = static_cast<int>(state.range(1));
  year_tables& y = tables_for(year_rx, month_rx);
  run_result last;
  for (auto _ : state) {
    // The previous iteration's work tables and files go first, untimed: a
    // real run replaces last month's, long since on disk and trimmed, not
    // files whose pages the system is still writing out or freeing.
    state.PauseTiming();
    remove_previous_run(y.folder());
    state.ResumeTiming();
    last = settle_month(y, y.folder());
    benchmark::DoNotOptimize(last);
  }
  if (last.prescriptions != static_cast<std::size_t>(month_rx))
    state.SkipWithError("the month did not hold the expected prescriptions");
  state.counters["prescriptions"] = static_cast<double>(last.prescriptions);
  state.counters["lines"] = static_cast<double>(last.lines);
}

BENCHMARK(BM_settle_month)
    ->ArgNames({"year", "month"})
    ->Args({60000, 5000})   // a year, one month of it
    ->Args({120000, 5000})  // the year doubled
    ->Args({60000, 10000})  // the month doubled
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

settlement::run_setup checked_setup(year_tables& y) {
  settlement::run_setup setup;
  setup.code_folder = y.folder();
  setup.tb_path = y.folder() / "tbfelad";
  return setup;
}

// The window's opening, untimed: the last run's files go, the work tables
// are made anew, the company's values read.
settlement::run_proposal open_window(year_tables& y) {
  for (const fs::directory_entry& e : fs::directory_iterator(y.folder() / "tbfelad")) fs::remove(e);
  settlement::run_proposal proposal = settlement::open_settlement(y.areas(), checked_setup(y));
  ::sync();
  return proposal;
}

// "OK" with the proposed values: the whole run.
settlement::run_outcome settle_checked(year_tables& y, const settlement::run_proposal& proposal) {
  settlement::run_inputs in;
  in.datum1 = proposal.datum1;
  in.datum2 = proposal.datum2;
  in.tbsorsz = proposal.tbsorsz;
  scripted_message_box box;
  settlement::message_box_questions questions(box);
  return settlement::settle(proposal, in, checked_setup(y), {y.areas(), questions, box});
}

void BM_settle_month_checked(benchmark::State& state) {
  const int year_rx = static_cast<int>(state.range(0));
  const int month_rx = static_cast<int>(state.range(1));
  year_tables& y = tables_for(year_rx, month_rx);
  settlement::run_outcome last;
  for (auto _ : state) {
    state.PauseTiming();
    const settlement::run_proposal proposal = open_window(y);
    state.ResumeTiming();
    last = settle_checked(y, proposal);
    benchmark::DoNotOptimize(last);
  }
  if (last.summary.prescriptions != static_cast<std::size_t>(month_rx) || !last.errors.empty() ||
      !last.files)
    state.SkipWithError("the month was not settled whole");
  state.counters["prescriptions"] = static_cast<double>(last.summary.prescriptions);
  state.counters["lines"] = static_cast<double>(last.summary.lines);
}

BENCHMARK(BM_settle_month_checked)
    ->ArgNames({"year", "month"})
    ->Args({60000, 5000})   // a year, one month of it
    ->Args({120000, 5000})  // the year doubled
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The year doubled against the plain case for the whole run, paired as in
// BM_doubling_ratios.
void BM_checked_year_ratio(benchmark::State& state) {
  year_tables* const cases[] = {&tables_for(60000, 5000), &tables_for(120000, 5000)};
  std::vector<double> ratio;
  std::size_t turn = 0;
  for (auto _ : state) {
    double ms[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t c = (turn + k) % 2;
      const settlement::run_proposal proposal = open_window(*cases[c]);
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(settle_checked(*cases[c], proposal));
      ms[c] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    }
    ++turn;
    state.SetIterationTime(ms[0] / 1000);
    ratio.push_back(ms[1] / ms[0]);
  }
  std::sort(ratio.begin(), ratio.end());
  state.counters["year_doubled"] = ratio.empty() ? 0.0 : ratio[ratio.size() / 2];
}

BENCHMARK(BM_checked_year_ratio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The two doublings measured against the plain case run by run: each
// iteration times the three cases back to back (in turns, so that none is
// always first), and the counters are the medians of the per-iteration
// ratios. Runs seconds apart on a machine whose speed drifts can disagree
// by a third; runs that follow each other mostly share its speed. The
// iteration time is the plain case's.
void BM_doubling_ratios(benchmark::State& state) {
  year_tables* const cases[] = {&tables_for(60000, 5000), &tables_for(120000, 5000),
                                &tables_for(60000, 10000)};
  std::vector<double> year_ratio, month_ratio;
  std::size_t turn = 0;
  for (auto _ : state) {
    double ms[3] = {};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t c = (turn + k) % 3;
      remove_previous_run(cases[c]->folder());
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(settle_month(*cases[c], cases[c]->folder()));
      ms[c] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    }
    ++turn;
    state.SetIterationTime(ms[0] / 1000);
    year_ratio.push_back(ms[1] / ms[0]);
    month_ratio.push_back(ms[2] / ms[0]);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["year_doubled"] = median(year_ratio);
  state.counters["month_doubled"] = median(month_ratio);
}

BENCHMARK(BM_doubling_ratios)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
