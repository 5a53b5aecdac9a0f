// Start-up without windows, up to the point where the main menu would
// open: ten settlement-code folders of 10 000 prescriptions each (two
// items of five occasions per prescription, so 20 000 item rows and
// 100 000 occasion rows a folder), every table already in the current
// layout. Each run rebuilds the ten containers on the store's own
// containers, checks every table's columns, refills cegek and w_fd and
// reads the current code, as the program does at every start.
//
// The folders are written once, in a temporary folder removed at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/clock.h"
#include "platform/drive_table.h"
#include "routines/environment.h"
#include "routines/scrambler.h"
#include "routines/scripted_message_box.h"
#include "startup/startup_sequence.h"
#include "startup/store_container_service.h"
#include "store/file/lock_vfs.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

// Folder codes run from 100001 to 100010 with this count; the folder named in balnex.dbf has to be
// one of them.
constexpr int folder_count = 10;
constexpr int prescriptions = 10'000;

// Right-aligns the number in six characters, so 7 becomes five spaces and "7", and 10000 gets one
// space. The number must have at most six digits: with seven, the unsigned subtraction wraps round
// and the string constructor throws.
std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

// Passes only the definition's fields, not its tags, and turns auto_flush off to keep the many
// appends quick. Callers therefore flush the table themselves once it is filled.
store::table make(const fs::path& folder, const std::string& name) {
  store::table_options o;
  o.auto_flush = false;
  return store::table::create(store::posix_vfs(), folder / (name + ".dbf"),
                              store::table_definition(name).fields, o);
}

// Writes one settlement-code folder. The sorszam value ties each forg row to its forgtet and
// forgdat rows, and the cikk codes used there are the two put in cikkek. forghely is created but
// gets no rows.
void make_code_folder(const fs::path& folder, const std::string& code) {
  fs::create_directories(folder);
  {
    // This table has its own block, so it is flushed and closed before the larger ones are made
    // and does not appear in the flush loop at the end.
    auto ceg = make(folder, "ceg");
    auto row = ceg.new_record();
    // CRYPT_text has already scrambled the value, hence set_raw rather than set_text.
    row.set_raw("gyfnev", CRYPT_text("Gyógyfürdő " + code));
    row.set_raw("tbkod", CRYPT_text(code));
    row.set_date("tbzar", *Date::from_ymd(2024, 9, 30));
    ceg.append(row);
    ceg.flush();
  }
  auto cikkek = make(folder, "cikkek");
  auto forghely = make(folder, "forghely");
  auto forg = make(folder, "forg");
  auto forgtet = make(folder, "forgtet");
  auto forgdat = make(folder, "forgdat");
  const char* codes[] = {"111111110", "222222220"};
  for (const char* c : codes) {
    auto row = cikkek.new_record();
    row.set_text("cikk", c);
    cikkek.append(row);
  }
  // One buffer per table is reused for all its rows. A field keeps its last value until set again,
  // so whatever varies has to be set before each append.
  auto head = forg.new_record();
  auto item = forgtet.new_record();
  auto occasion = forgdat.new_record();
  const Date day = *Date::from_ymd(2024, 10, 1);
  for (int p = 1; p <= prescriptions; ++p) {
    head.set_text("sorszam", serial(p));
    head.set_date("datum", day);
    forg.append(head);
    for (const char* c : codes) {
      item.set_text("sorszam", serial(p));
      item.set_text("cikk", c);
      item.set_number("menny", Decimal(5));
      forgtet.append(item);
      for (int k = 1; k <= 5; ++k) {
        occasion.set_text("sorszam", serial(p));
        occasion.set_text("cikk", c);
        occasion.set_number("ksor", Decimal(k));
        // The five occasions fall on the days after the record date, 2 to 6 October 2024.
        occasion.set_date("kdat", day.add_days(k));
        occasion.set_number("far", Decimal(1500));
        forgdat.append(occasion);
      }
    }
  }
  for (auto* t : {&cikkek, &forghely, &forg, &forgtet, &forgdat}) t->flush();
}

// Builds the whole program folder in its constructor and deletes it in its destructor, so the
// object must outlive every run that uses path().
class program_folder {
 public:
  program_folder() {
    std::random_device rd;
    // The random number keeps program runs from sharing a folder.
    root_ = fs::temp_directory_path() / ("balnex_startup_bench_" + std::to_string(rd()));
    fs::create_directories(root_ / "data");
    for (int i = 0; i < folder_count; ++i) {
      const std::string code = std::to_string(100001 + i);
      make_code_folder(root_ / ("D" + code), code);
    }
    auto balnex_table = store::table::create(store::posix_vfs(), root_ / "balnex.dbf",
                                             store::table_definition("balnex").fields);
    auto row = balnex_table.new_record();
    // Must name a folder made by the loop above; D100001 is the one made for i = 0.
    row.set_text("aktdir", (root_ / "D100001").string());
    row.set_date("tb400dat", *Date::from_ymd(2024, 6, 16));
    balnex_table.append(row);
  }
  ~program_folder() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& path() const { return root_; }

 private:
  fs::path root_;
};

// Ignores both calls, so no window work enters the measured time.
class no_windows final : public startup_ui {
 public:
  void open_form(std::string_view) override {}
  void set_caption(const std::string&) override {}
};

void BM_startup_to_menu(benchmark::State& state) {
  // Static because the library may call this function several times while choosing the iteration
  // count; the folders are built on the first call only, outside the timed loop.
  static const program_folder folder;
  // A fixed date gives every run the same day, whenever the benchmark is started.
  platform::fixed_clock clock(*Date::from_ymd(2024, 10, 25));
  platform::drive_table drives;
  no_windows ui;
  for (auto _ : state) {
    // Everything from here to the sequence is made anew in each iteration, so no state in these
    // objects carries over from the run before. Their construction and destruction are part of the
    // measured time.
    store::lock_vfs files(store::posix_vfs());
    store_container_service containers(files, nullptr);
    scripted_message_box box;
    environment env;
    startup_sequence start(env, {.program_folder = folder.path(),
                                 .files = files,
                                 .drives = drives,
                                 .clock = clock,
                                 .box = box,
                                 .ui = ui,
                                 .containers = containers,
                                 .developer_mode = false});
    // Any other ending means the run stopped short of the menu, and its time would not be
    // comparable.
    if (start.run() != startup_end::open_menu) state.SkipWithError("start-up stopped");
    benchmark::DoNotOptimize(env.utsocikk);
  }
  state.counters["folders"] = folder_count;
  state.counters["prescriptions_per_folder"] = prescriptions;
}
// Real time is reported because waiting for the disk does not show in CPU time.
BENCHMARK(BM_startup_to_menu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
