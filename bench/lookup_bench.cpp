// The service lookup as the user waits for it, on 10 000 and on 1 000 000
// services with Hungarian names: the window opening on a typed name (the
// search, the window built, shown and painted), one arrow key in its list,
// and one letter typed into its search box (the list follows each letter),
// each until the window is painted again. Beside them, the search alone
// that puts the pointer on its row, by code and by name. The catalogues
// are written once per run into the temporary folder, untimed; the window
// is drawn offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "masterdata/catalogue/lookup_form.h"
#include "masterdata/catalogue/service_search.h"
#include "routines/environment.h"
#include "store/cursor/work_area.h"
#include "store/cursor/work_area_routines.h"
#include "store/file/vfs.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "window_bench.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

const char* const first_words[] = {"Gyógymedencés", "Iszapkezelés", "Súlyfürdő",    "Szénsavas",
                                   "Csoportos",     "Zsályás",      "Tangentoros",  "Víz alatti",
                                   "Öntéses",       "Ülőfürdő",     "Gyógytorna",   "Szauna"};
const char* const second_words[] = {"egyéni", "csoportos", "fürdő", "kezelés", "masszázs",
                                    "torna",  "pakolás",   "zuhany"};

// A services table of `n` rows written plain, its tags built in one pass
// when it is first opened; the session keeps it open in name order, as a
// prescription line has it when it calls the lookup.
class catalogue {
 public:
  explicit catalogue(int n)
      : folder_(fs::temp_directory_path() / ("balnex-lookup-bench-" + std::to_string(n))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    store::table_options quick;
    quick.auto_flush = false;
    store::table t = store::table::create(store::posix_vfs(), folder_ / "cikkek.dbf",
                                          store::table_definition("cikkek").fields, quick);
    store::record_buffer r = t.new_record();
    for (int i = 0; i < n; ++i) {
      const std::string code = std::to_string(100000000 + static_cast<long>(i) * 7919 % 900000000);
      const std::string name = std::string(first_words[i % 12]) + " " +
                               second_words[(i / 12) % 8] + " " + std::to_string(i);
      r.set_text("cikk", code);
      r.set_text("cikknev", name);
      r.set_number("far", Decimal(2000 + i % 1000));
      r.set_number("tbft", Decimal(1000));
      r.set_text("tbsz", " 50");
      r.set_text("afa", " 27");
      t.append(r);
      codes.push_back(code);
      names.push_back(name);
    }
    t.flush();
    areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), folder_);
    store::kinyit(*areas_, (folder_ / "cikkek.dbf").string(), "cikkek", "cikknev");
  }
  ~catalogue() {
    areas_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  store::work_area& cikkek() { return areas_->area("cikkek"); }

  std::vector<std::string> codes;
  std::vector<std::string> names;

 private:
  fs::path folder_;
  std::unique_ptr<store::work_areas> areas_;
};

catalogue& catalogue_of(int n) { return bench::built_once<catalogue>(n); }

using bench::clock_type;
using bench::seconds_since;

using bench::press;

// The window on the pointer's place, shown and painted once, untimed.
struct open_lookup {
  environment env;
  masterdata::lookup_form form;
  explicit open_lookup(store::work_area& cikkek)
      : form(nullptr, env, cikkek, masterdata::lookup_kind::services) {
    form.show();
    QApplication::processEvents();
  }
};

void BM_lookup_open(benchmark::State& state) {
  catalogue& c = catalogue_of(static_cast<int>(state.range(0)));
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, c.names.size() - 1);
  environment env;
  for (auto _ : state) {
    // A name typed short in the prescription line: five letters of it.
    const std::string typed = c.names[pick(random)].substr(0, 5);
    const auto start = clock_type::now();
    masterdata::position_lookup(c.cikkek().pointer(), typed);
    auto form = std::make_unique<masterdata::lookup_form>(nullptr, env, c.cikkek(),
                                                          masterdata::lookup_kind::services);
    form->show();
    QApplication::processEvents();  // laid out, exposed and painted
    state.SetIterationTime(seconds_since(start));
    form.reset();
    QApplication::processEvents();
  }
}

void BM_lookup_arrow_key(benchmark::State& state) {
  catalogue& c = catalogue_of(static_cast<int>(state.range(0)));
  masterdata::position_lookup(c.cikkek().pointer(), "Szénsavas");
  open_lookup w(c.cikkek());
  QWidget* list = w.form.list->view();
  int n = 0;
  double grid_seconds = 0;
  for (auto _ : state) {
    // Down and up in turns, across the edges of the rows shown.
    const int key = (n++ / 20) % 2 == 0 ? Qt::Key_Down : Qt::Key_Up;
    const auto start = clock_type::now();
    press(list, key);
    grid_seconds += seconds_since(start);
    QApplication::processEvents();  // the window painted again
    state.SetIterationTime(seconds_since(start));
  }
  // The grid's own part of a key, without the painting.
  state.counters["grid_ms"] = benchmark::Counter(grid_seconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_lookup_typed_letter(benchmark::State& state) {
  catalogue& c = catalogue_of(static_cast<int>(state.range(0)));
  open_lookup w(c.cikkek());
  w.form.search->setFocus();
  const QString word = QString::fromUtf8("Szénsavas f");
  int typed = 0;
  for (auto _ : state) {
    if (typed == word.size()) {
      w.form.search->clear();  // untimed: the next word starts afresh
      typed = 0;
    }
    const QString letter = word.mid(typed++, 1);
    const auto start = clock_type::now();
    press(w.form.search, 0, letter);
    QApplication::processEvents();  // the window painted again
    state.SetIterationTime(seconds_since(start));
  }
}

void seek(benchmark::State& state, bool by_code) {
  catalogue& c = catalogue_of(static_cast<int>(state.range(0)));
  store::cursor& pointer = c.cikkek().pointer();
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, c.names.size() - 1);
  for (auto _ : state) {
    const std::size_t i = pick(random);
    // A name typed short: the first word's beginning and the second word.
    const std::string& name = c.names[i];
    const std::string typed =
        by_code ? c.codes[i] : name.substr(0, 5) + name.substr(name.find(' '), 6);
    benchmark::DoNotOptimize(masterdata::position_lookup(pointer, typed));
  }
}

void BM_lookup_seek_by_code(benchmark::State& state) { seek(state, true); }
void BM_lookup_seek_by_name(benchmark::State& state) { seek(state, false); }

BENCHMARK(BM_lookup_open)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_arrow_key)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_typed_letter)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_seek_by_code)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_lookup_seek_by_name)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return balnex::bench::run_window_benchmarks(argc, argv); }
