// The deletion of old prescriptions on years of records: a code folder of
// N prescriptions spread evenly over six years (2019-2024), two items of
// three occasions each, of which the years before 2022 go. Timed: the
// whole deletion as the user waits for it, from taking the tables to the
// new ones in place (the question answered Yes), with the syncs it makes.
// Not timed: copying the prepared folder for each run, opening its
// container.
//
// The folder is written once per size, in a temporary folder removed at
// the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "masterdata/company/prescription_pruning.h"
#include "routines/scripted_message_box.h"
#include "store/container/container.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;

std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

store::table make(const fs::path& folder, const std::string& name) {
  store::table_options o;
  o.auto_flush = false;
  return store::table::create(store::posix_vfs(), folder / (name + ".dbf"),
                              store::table_definition(name).fields, o);
}

void make_code_folder(const fs::path& folder, int prescriptions) {
  fs::create_directories(folder);
  {
    auto ceg = make(folder, "ceg");
    auto row = ceg.new_record();
    row.set_date("tbzar", *Date::from_ymd(2024, 9, 30));
    ceg.append(row);
    ceg.flush();
    make(folder, "cikkek").flush();
    make(folder, "forghely").flush();
    auto forg = make(folder, "forg");
    auto forgtet = make(folder, "forgtet");
    auto forgdat = make(folder, "forgdat");
    auto head = forg.new_record();
    auto item = forgtet.new_record();
    auto occasion = forgdat.new_record();
    const Date first = *Date::from_ymd(2019, 1, 1);
    const int days = Date::from_ymd(2024, 12, 31)->days_since(first);
    const char* codes[] = {"111111110", "222222220"};
    for (int p = 1; p <= prescriptions; ++p) {
      const Date day = first.add_days(static_cast<int>(std::int64_t(p) * days / prescriptions));
      head.set_text("sorszam", serial(p));
      head.set_date("datum", day);
      head.set_text("taj", "123456788");
      forg.append(head);
      for (const char* c : codes) {
        item.set_text("sorszam", serial(p));
        item.set_text("cikk", c);
        item.set_number("menny", Decimal(3));
        forgtet.append(item);
        for (int o = 1; o <= 3; ++o) {
          occasion.set_text("sorszam", serial(p));
          occasion.set_text("cikk", c);
          occasion.set_number("ksor", Decimal(o));
          occasion.set_date("kdat", day.add_days(o));
          forgdat.append(occasion);
        }
      }
      if (p % 4096 == 0) {
        forg.flush();
        forgtet.flush();
        forgdat.flush();
      }
    }
    forg.flush();
    forgtet.flush();
    forgdat.flush();
    forg.sync();
    forgtet.sync();
    forgdat.sync();
  }
  // Opening each table with its tags builds its index in one pass.
  for (std::string_view name : store::container_tables())
    store::tagged_table(store::posix_vfs(), folder / (std::string(name) + ".dbf"),
                        store::table_definition(name).tags);
  store::container::create(store::posix_vfs(), folder);
  auto c = store::container::open(store::posix_vfs(), folder);
  for (std::string_view name : store::container_tables())
    c->add_table(name, std::string(name) + ".dbf");
  c->close();
}

// A copy whose indexes still fit: they carry their table's time.
void copy_folder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const fs::path target = to / e.path().filename();
    fs::copy_file(e.path(), target);
    fs::last_write_time(target, fs::last_write_time(e.path()));
  }
}

class temp_root {
 public:
  temp_root() {
    std::string name = (fs::temp_directory_path() / "pruning-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~temp_root() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_prune_prescriptions(benchmark::State& state) {
  const int prescriptions = static_cast<int>(state.range(0));
  temp_root root;
  const fs::path pristine = root.path() / "pristine";
  const fs::path folder = root.path() / "D123456";
  make_code_folder(pristine, prescriptions);
  std::uint32_t deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copy_folder(pristine, folder);
    {
      auto db = store::container::open(store::posix_vfs(), folder);
      store::work_areas areas(store::posix_vfs(), root.path());
      areas.set_current_container(db.get());
      scripted_message_box mb{mb_answer::yes};
      state.ResumeTiming();
      const auto r = masterdata::prune_prescriptions(areas, 2022, mb);
      state.PauseTiming();
      if (r.outcome != masterdata::pruning_outcome::done) state.SkipWithError(r.failure.c_str());
      deleted = r.deleted;
    }
    state.ResumeTiming();
  }
  state.counters["prescriptions"] = prescriptions;
  state.counters["deleted"] = deleted;
}
BENCHMARK(BM_prune_prescriptions)
    ->Arg(30'000)
    ->Arg(300'000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
