// The prescription search and the occasions window as the user waits for
// them. On 100 000 and on 1 000 000 prescriptions: the search window
// opened on a prescription (built, shown and painted), a click on each of
// its four sorting headers until the list is painted again, and a value
// typed into its search box found in each order when the box is left.
// On a prescription with a line of 52 occasions (20 of them dated): the
// occasions window opened, and one day recorded through its calendar
// button (the calendar's answer given in its place), the line priced,
// re-sorted and summed, and the window painted again; the transaction is
// rolled back after each, untimed, as the prescription form's Undo would.
// The tables are written once into the temporary folder, untimed, and
// kept there for the next run; windows are drawn offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/clock.h"
#include "prescriptions/occasions/forgdat_form.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/search/forgker_form.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/cursor/work_area_routines.h"
#include "store/file/vfs.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "store/table/table_files.h"
#include "window_bench.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

using bench::clock_type;
using bench::seconds_since;

using bench::press;

std::string taj_of(int n) { return std::to_string(100000000 + (std::int64_t(n) * 7919) % 900000000); }
std::string identifier_of(int n) {
  return "21" + std::to_string(1000000000000000LL + (std::int64_t(n) * 104729) % 9000000000000000LL);
}
// Six places hold 999 999 serials: the millionth prescription repeats the
// first serial.
std::string serial_of(int n) { return balnex::prescriptions::serial_text((n - 1) % 999'999 + 1); }
Date date_of(int n) { return Date::from_ymd(2020, 1, 1)->add_days((n * 37) % 1800); }

// forg of `n` prescriptions (serials 1 to n, dates over five years,
// identifiers and TAJ numbers spread) and forghely, written plain; their
// tags are built when first opened. Kept between runs.
class rx_folder {
 public:
  explicit rx_folder(int n)
      : n_(n), folder_(fs::temp_directory_path() / ("balnex-search-bench-" + std::to_string(n))) {
    const fs::path forg = folder_ / "forg.dbf";
    if (!fs::exists(folder_ / "complete")) write();
    areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), folder_);
    store::kinyit(*areas_, (folder_ / "forghely.dbf").string(), "forghely", "forghely");
    store::kinyit(*areas_, forg.string(), "forg", "sorszam");
    if (!fs::exists(folder_ / "complete")) std::ofstream(folder_ / "complete") << "tags built\n";
  }

  int size() const { return n_; }
  store::work_areas& areas() { return *areas_; }
  store::work_area& forg() { return areas_->area("forg"); }

 private:
  void write() {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    store::table_options quick;
    quick.auto_flush = false;
    store::table places = store::table::create(store::posix_vfs(), folder_ / "forghely.dbf",
                                               store::table_definition("forghely").fields, quick);
    store::record_buffer p = places.new_record();
    for (int i = 0; i < 20; ++i) {
      p.set_text("forghely", std::to_string(3000 + i));
      p.set_text("forgnev", "Pénztár " + std::to_string(i + 1));
      places.append(p);
    }
    places.flush();
    store::table t = store::table::create(store::posix_vfs(), folder_ / "forg.dbf",
                                          store::table_definition("forg").fields, quick);
    store::record_buffer r = t.new_record();
    for (int i = 1; i <= n_; ++i) {
      r.set_raw("sorszam", serial_of(i));
      r.set_date("datum", date_of(i));
      r.set_text("orvos", identifier_of(i));
      r.set_text("taj", taj_of(i));
      r.set_text("forghely", std::to_string(3000 + i % 20));
      r.set_date("bdat", date_of(i));
      r.set_number("jog", 1);
      t.append(r);
    }
    t.flush();
  }

  int n_;
  fs::path folder_;
  std::unique_ptr<store::work_areas> areas_;
};

rx_folder& prescriptions_of(int n) { return bench::built_once<rx_folder>(n); }

struct shown_search {
  std::unique_ptr<balnex::prescriptions::forgker_form> form;
  explicit shown_search(rx_folder& p)
      : form(std::make_unique<balnex::prescriptions::forgker_form>(nullptr, p.areas(), p.forg())) {
    form->show();
    QApplication::processEvents();
  }
};

void BM_search_open(benchmark::State& state) {
  rx_folder& p = prescriptions_of(int(state.range(0)));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(1, p.size());
  for (auto _ : state) {
    p.forg().pointer().set_order("sorszam");
    p.forg().pointer().seek(serial_of(pick(random)));
    const auto start = clock_type::now();
    shown_search w(p);  // built, shown, laid out and painted
    state.SetIterationTime(seconds_since(start));
  }
}

void BM_search_sort(benchmark::State& state) {
  rx_folder& p = prescriptions_of(int(state.range(0)));
  const int column = int(state.range(1));
  shown_search w(p);
  for (auto _ : state) {
    w.form->header_clicked((column + 1) % 4);  // untimed: from another order
    QApplication::processEvents();
    const auto start = clock_type::now();
    w.form->header_clicked(column);
    QApplication::processEvents();  // the list painted again
    state.SetIterationTime(seconds_since(start));
  }
}

void BM_search_find(benchmark::State& state) {
  rx_folder& p = prescriptions_of(int(state.range(0)));
  const int column = int(state.range(1));
  shown_search w(p);
  w.form->header_clicked(column);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(1, p.size());
  for (auto _ : state) {
    const int n = pick(random);
    const std::string typed = column == 0   ? std::to_string((n - 1) % 999'999 + 1)
                              : column == 1 ? date_of(n).to_text()
                              : column == 2 ? identifier_of(n).substr(0, 10)
                                            : taj_of(n).substr(0, 5);
    w.form->search->setFocus();
    w.form->search->setText(QString::fromStdString(typed));
    QApplication::processEvents();
    const auto start = clock_type::now();
    press(w.form->search, Qt::Key_Return);  // the box left: the value sought
    QApplication::processEvents();
    state.SetIterationTime(seconds_since(start));
    if (p.forg().pointer().eof()) state.SkipWithError("the typed value found nothing");
  }
}

// A company folder with one prescription whose line has 52 occasions.
class occasion_company {
 public:
  occasion_company() : folder_(fs::temp_directory_path() / "balnex-occasions-bench") {
    fs::remove_all(folder_);
    const fs::path code = folder_ / "D123456";
    store::vfs& v = store::posix_vfs();
    fs::create_directories(code);
    store::create_folder_tables(v, code, store::folder_kind::code);
    store::container::create(v, code);
    {
      auto c = store::container::open(v, code);
      for (std::string_view t : store::container_tables()) c->add_table(t, std::string(t) + ".dbf");
      c->close();
    }
    db_ = store::container::open(v, code);
    areas_ = std::make_unique<store::work_areas>(v, folder_);
    areas_->set_current_container(db_.get());
    areas_->open({"forg", "", "sorszam"});
    areas_->open({"forgtet", "", "sorszam"});
    areas_->open({"forgdat", "", "sorszam"});
    areas_->open({"cikkek", "", "cikk"});
    fill();
  }
  ~occasion_company() {
    areas_.reset();
    db_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  store::work_areas& areas() { return *areas_; }
  store::transaction_engine& transactions() { return db_->transactions(); }
  std::uint32_t line = 0;

 private:
  void fill() {
    transactions().begin();
    store::tagged_table& cikkek = areas_->area("cikkek").table();
    store::record_buffer s = cikkek.new_record();
    s.set_text("cikk", "211111120");
    s.set_text("cikknev", "Gyógymedence");
    for (const char* f : {"far", "rfar"}) s.set_number(f, 1500);
    for (const char* f : {"tbar", "rtbar"}) s.set_number(f, 1200);
    for (const char* f : {"tbft", "rtbft"}) s.set_number(f, 1000);
    s.set_text("afa", " 27");
    s.set_text("tbsz", " 50");
    cikkek.append(s);
    store::tagged_table& forg = areas_->area("forg").table();
    store::record_buffer h = forg.new_record();
    h.set_raw("sorszam", balnex::prescriptions::serial_text(1));
    h.set_text("orvos", identifier_of(1));
    h.set_text("taj", taj_of(1));
    h.set_date("bdat", *Date::from_ymd(2024, 1, 2));
    h.set_number("jog", 1);
    forg.append(h);
    store::tagged_table& forgtet = areas_->area("forgtet").table();
    store::record_buffer l = forgtet.new_record();
    l.set_raw("sorszam", balnex::prescriptions::serial_text(1));
    l.set_text("cikk", "211111120");
    l.set_text("cikknev", "Gyógymedence");
    l.set_number("menny", 52);
    l.set_number("fmenny", 52);
    line = forgtet.append(l);
    store::tagged_table& forgdat = areas_->area("forgdat").table();
    for (int k = 1; k <= 52; ++k) {
      store::record_buffer o = forgdat.new_record();
      o.set_raw("sorszam", balnex::prescriptions::serial_text(1));
      o.set_text("cikk", "211111120");
      o.set_number("ksor", k);
      if (k <= 20) o.set_date("kdat", Date::from_ymd(2024, 1, 2)->add_days(k * 3));
      forgdat.append(o);
    }
    transactions().commit();
  }

  fs::path folder_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

struct window_context {
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
};

void BM_occasions_open(benchmark::State& state) {
  occasion_company co;
  window_context w;
  shell::form_context ctx{w.env, w.mb, w.clock, &co.areas()};
  for (auto _ : state) {
    co.transactions().begin();
    const auto start = clock_type::now();
    {
      balnex::prescriptions::forgdat_form form(nullptr, ctx, balnex::prescriptions::serial_text(1), co.line, false);
      form.show();
      QApplication::processEvents();  // recounted, laid out and painted
      state.SetIterationTime(seconds_since(start));
    }
    co.transactions().rollback();
  }
}

void BM_occasions_record_a_day(benchmark::State& state) {
  occasion_company co;
  window_context w;
  shell::form_context ctx{w.env, w.mb, w.clock, &co.areas()};
  int k = 0;
  for (auto _ : state) {
    co.transactions().begin();
    balnex::prescriptions::forgdat_form form(nullptr, ctx, balnex::prescriptions::serial_text(1), co.line, false);
    // One day before the dated ones, so the whole line moves on re-sorting.
    const std::string day = Date::from_ymd(2024, 1, 3)->add_days(k++ % 2).to_text() + ",";
    form.set_calendar([&day](const balnex::prescriptions::calendar_ask&) { return day; });
    form.show();
    QApplication::processEvents();
    const auto start = clock_type::now();
    form.calendar_button->click();
    QApplication::processEvents();  // the grid and totals painted again
    state.SetIterationTime(seconds_since(start));
    if (w.mb.texts() != std::vector<std::string>{"1 kezelés rögzítve."})
      state.SkipWithError("the day was not recorded");
    w.mb.clear_records();
    form.hide();
    co.transactions().rollback();
  }
}

BENCHMARK(BM_search_open)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_sort)
    ->ArgsProduct({{100'000, 1'000'000}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_find)
    ->ArgsProduct({{100'000, 1'000'000}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_occasions_open)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_occasions_record_a_day)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return balnex::bench::run_window_benchmarks(argc, argv); }
