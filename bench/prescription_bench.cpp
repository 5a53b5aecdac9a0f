// The prescription form "Vények rögzítése" as the staff wait for it, on a
// company of 100 000 prescriptions with 2 000 000 occasions and on one of
// 1 000 000 with 20 000 000: the window opened (its tables opened, the
// last prescription and its lines shown and painted), New (the blank
// record appended in a transaction, the placeholder and the defaults of
// the new prescription, the form refreshed), Save of a prescription of 3
// lines and 30 occasions (its boxes checked again, the totals, the commit
// and the form shown again), and one arrow key in the line grid until the
// window is painted again.
//
// Each prescription of the data has 2 lines of 10 occasions. Six places
// hold 999 999 serials: of the million, the last 10 000 repeat serials
// from 1, so that New has room to count on from 990 000. The tables are
// written once into the temporary folder, untimed, their tags built in
// one pass, and kept there for the next run (the Saves of a run stay in
// them). Windows are drawn offscreen. Compare the sizes with
//   prescription_bench --benchmark_enable_random_interleaving=true
//                      --benchmark_repetitions=10
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_values.h"
#include "editing/form_refresh.h"
#include "platform/clock.h"
#include "prescriptions/occasion_rows.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/service_lines.h"
#include "prescriptions/window/forg_form.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/file/vfs.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "store/table/table_files.h"
#include "window_bench.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;
using bench::ymd;

using bench::clock_type;
using bench::seconds_since;

constexpr int lines_per_rx = 2;
constexpr int occasions_per_line = 10;
constexpr int highest_serial = 990'000;
const char* const services[] = {"110111110", "120120200", "130130301"};
const char* const service_names[] = {"Kádfürdő", "Gyógymasszázs", "Iszappakolás"};

std::string serial_of(int n) {
  return prescriptions::serial_text(n <= highest_serial ? n : n - highest_serial);
}

// A program folder with the code lists and one code folder of `n`
// prescriptions in its container.
class company {
 public:
  explicit company(int n)
      : folder_(fs::temp_directory_path() / ("balnex-forg-bench-" + std::to_string(n))),
        code_(folder_ / "D123456") {
    if (!fs::exists(folder_ / "complete")) {
      write(n);
      std::ofstream(folder_ / "complete") << "tags built\n";
    }
    db_ = store::container::open(store::posix_vfs(), code_);
    areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), folder_);
    areas_->set_current_container(db_.get());
  }
  store::work_areas& areas() { return *areas_; }

 private:
  static store::table create(const fs::path& file, const char* name) {
    store::table_options quick;
    quick.auto_flush = false;
    return store::table::create(store::posix_vfs(), file, store::table_definition(name).fields,
                                quick);
  }
  static void pairs(const fs::path& file, const char* name, const char* a, const char* b,
                    std::initializer_list<std::pair<const char*, const char*>> rows) {
    store::table t = create(file, name);
    store::record_buffer r = t.new_record();
    for (auto [x, y] : rows) {
      r.set_text(a, x);
      r.set_text(b, y);
      t.append(r);
    }
    t.flush();
  }

  void write(int n) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data");
    fs::create_directories(code_);
    const fs::path data = folder_ / "data";
    pairs(data / "orszag.dbf", "orszag", "orszag", "nev", {{"348", "Magyarország"}, {"040", "Ausztria"}});
    pairs(data / "nyomtip.dbf", "nyomtip", "kod", "tipus", {{"01", "E112"}});
    pairs(data / "korrtip.dbf", "korrtip", "kod", "szoveg", {{"41", "Készleteltérés miatt"}});
    pairs(code_ / "forghely.dbf", "forghely", "forghely", "forgnev", {{"3000", "Főépület"}});
    {
      store::table ceg = create(code_ / "ceg.dbf", "ceg");
      store::record_buffer r = ceg.new_record();
      r.set_date("tbzar", ymd(2024, 9, 30));
      ceg.append(r);
      ceg.flush();
      store::table cikkek = create(code_ / "cikkek.dbf", "cikkek");
      store::record_buffer s = cikkek.new_record();
      for (int i = 0; i < 3; ++i) {
        s.set_text("cikk", services[i]);
        s.set_text("cikknev", service_names[i]);
        for (const char* f : {"far", "rfar"}) s.set_number(f, Decimal(2000));
        for (const char* f : {"tbar", "rtbar"}) s.set_number(f, Decimal(1800));
        for (const char* f : {"tbft", "rtbft"}) s.set_number(f, Decimal(1000));
        cikkek.append(s);
      }
      cikkek.flush();
    }
    store::table forg = create(code_ / "forg.dbf", "forg");
    store::table forgtet = create(code_ / "forgtet.dbf", "forgtet");
    store::table forgdat = create(code_ / "forgdat.dbf", "forgdat");
    store::record_buffer h = forg.new_record(), l = forgtet.new_record(), o = forgdat.new_record();
    for (int i = 1; i <= n; ++i) {
      const std::string s = serial_of(i);
      const Date datum = ymd(2024, 1, 1).add_days(i % 300);
      h.set_raw("sorszam", s);
      h.set_date("datum", datum);
      h.set_text("orvos", "21" + bench::digits(1000000000000000LL + i, 16));
      h.set_text("taj", bench::digits(100000000 + i, 9));
      h.set_text("bno", "M1690");
      h.set_text("forghely", "3000");
      h.set_number("jog", 1);
      forg.append(h);
      for (int k = 0; k < lines_per_rx; ++k) {
        l.set_raw("sorszam", s);
        l.set_text("cikk", services[k]);
        l.set_text("cikknev", service_names[k]);
        l.set_number("fmenny", occasions_per_line);
        l.set_number("menny", occasions_per_line);
        forgtet.append(l);
        for (int j = 1; j <= occasions_per_line; ++j) {
          o.set_raw("sorszam", s);
          o.set_text("cikk", services[k]);
          o.set_number("ksor", j);
          o.set_date("kdat", datum.add_days(j));
          forgdat.append(o);
        }
      }
    }
    forg.flush();
    forgtet.flush();
    forgdat.flush();
    // Opening with the tags builds each index in one pass.
    for (const char* name : {"ceg", "cikkek", "forghely", "forg", "forgtet", "forgdat"})
      store::tagged_table(store::posix_vfs(), code_ / (std::string(name) + ".dbf"),
                          store::table_definition(name).tags);
    store::container::create(store::posix_vfs(), code_);
    auto c = store::container::open(store::posix_vfs(), code_);
    for (std::string_view t : store::container_tables()) c->add_table(t, std::string(t) + ".dbf");
    c->close();
  }

  fs::path folder_, code_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

company& company_of(int n) { return bench::built_once<company>(n); }

// The form's context: the program's globals, a message box that answers
// nothing (no question is asked here), a fixed day.
struct context {
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{ymd(2024, 10, 25), {10, 30, 0}};
  shell::form_context ctx;
  explicit context(company& c) : ctx{env, mb, clock, &c.areas()} {}
};

void paint() { QApplication::processEvents(); }

void click(editing::unigomb& g, editing::button b) { g.click(b); }

struct open_window {
  context c;
  std::unique_ptr<prescriptions::forg_form> form;
  explicit open_window(company& co) : c(co) {
    form = std::make_unique<prescriptions::forg_form>(nullptr, c.ctx);
    form->show();
    paint();
  }
  ~open_window() {
    if (form->gomb->state() != editing::edit_state::browse) click(*form->gomb, editing::button::undo);
    form->done(0);
  }
};

void BM_forg_open(benchmark::State& state) {
  company& co = company_of(int(state.range(0)));
  context c(co);
  for (auto _ : state) {
    const auto start = clock_type::now();
    auto form = std::make_unique<prescriptions::forg_form>(nullptr, c.ctx);
    form->show();
    paint();  // laid out, exposed and painted
    state.SetIterationTime(seconds_since(start));
    form->done(0);  // its tables closed, untimed
    form.reset();
    paint();
  }
}

void BM_forg_new(benchmark::State& state) {
  open_window w(company_of(int(state.range(0))));
  editing::unigomb& g = *w.form->gomb;
  for (auto _ : state) {
    const auto start = clock_type::now();
    click(g, editing::button::new_record);
    paint();
    state.SetIterationTime(seconds_since(start));
    click(g, editing::button::undo);  // untimed
    paint();
  }
}

// New and three lines of ten occasions through the line area's rules,
// untimed; then Save until the window is painted again.
void BM_forg_save(benchmark::State& state) {
  company& co = company_of(int(state.range(0)));
  open_window w(co);
  prescriptions::forg_form& f = *w.form;
  editing::unigomb& g = *f.gomb;
  const prescriptions::rx_tables t = prescriptions::rx_tables_of(co.areas());
  store::cursor& forg = co.areas().area("forg").pointer();
  for (auto _ : state) {
    state.PauseTiming();
    click(g, editing::button::new_record);
    const std::string sorszam(forg.record().raw("sorszam"));
    forg.replace_text("bno", "M1690");
    for (const char* code : services) {
      const std::uint32_t line = prescriptions::append_line(t.forgtet, sorszam);
      prescriptions::take_service(t, line, code, true);
      prescriptions::put_number(t.forgtet, line, "fmenny", 10);
      prescriptions::put_number(t.forgtet, line, "menny", 10);
      prescriptions::bring_line_occasions_to_count(t, line, 10);
    }
    editing::refresh_bound_controls(&f);
    paint();
    state.ResumeTiming();
    const auto start = clock_type::now();
    click(g, editing::button::save);
    paint();
    state.SetIterationTime(seconds_since(start));
    if (g.state() != editing::edit_state::browse) state.SkipWithError("the Save was refused");
  }
}

void BM_forg_grid_key(benchmark::State& state) {
  company& co = company_of(int(state.range(0)));
  open_window w(co);
  prescriptions::forg_form& f = *w.form;
  QWidget* grid = f.lines->view();
  grid->setFocus();
  int n = 0;
  double grid_seconds = 0;
  for (auto _ : state) {
    const int key = (n++ % 2) == 0 ? Qt::Key_Down : Qt::Key_Up;
    const auto start = clock_type::now();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(grid, &down);
    grid_seconds += seconds_since(start);
    paint();  // the window painted again
    state.SetIterationTime(seconds_since(start));
  }
  // The grid's own part of a key (the move, the rows read, the boxes under
  // it shown), without the painting.
  state.counters["grid_ms"] =
      benchmark::Counter(grid_seconds * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_forg_open)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_forg_new)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_forg_save)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_forg_grid_key)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return balnex::bench::run_window_benchmarks(argc, argv); }
