// The service lookup on a large catalogue: how long one search takes to put
// the pointer on its row, by code and by the beginning of a name (with the
// first-word completion), over 10 000 services with Hungarian names.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "masterdata/catalogue/service_search.h"
#include "store/cursor/cursor.h"
#include "store/file/vfs.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"
#include "store/index/tagged_table.h"

namespace {

using namespace balnex;

constexpr int services = 10'000;

const char* const first_words[] = {"Gyógymedencés", "Iszapkezelés", "Súlyfürdő",    "Szénsavas",
                                   "Csoportos",     "Zsályás",      "Tangentoros",  "Víz alatti",
                                   "Öntéses",       "Ülőfürdő",     "Gyógytorna",   "Szauna"};
const char* const second_words[] = {"egyéni", "csoportos", "fürdő", "kezelés", "masszázs",
                                    "torna",  "pakolás",   "zuhany"};

struct catalogue {
  std::filesystem::path folder;
  std::vector<std::string> codes;
  std::vector<std::string> names;

  catalogue() {
    folder = std::filesystem::temp_directory_path() / "balnex-lookup-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    store::tagged_table t = store::create_table(store::posix_vfs(), folder / "cikkek.dbf",
                                                store::table_definition("cikkek"));
    t.set_auto_flush(false);
    for (int i = 0; i < services; ++i) {
      const std::string code = std::to_string(100000000 + i * 7919 % 900000000);
      const std::string name = std::string(first_words[i % 12]) + " " + second_words[(i / 12) % 8] +
                               " " + std::to_string(i);
      const auto recno = t.append_blank();
      t.replace_text(recno, "cikk", code);
      t.replace_text(recno, "cikknev", name);
      codes.push_back(code);
      names.push_back(name);
    }
    t.flush();
  }
  ~catalogue() { std::filesystem::remove_all(folder); }
};

catalogue& shared() {
  static catalogue c;
  return c;
}

void lookup(benchmark::State& state, bool by_code) {
  catalogue& c = shared();
  store::tagged_table t(store::posix_vfs(), c.folder / "cikkek.dbf",
                        store::table_definition("cikkek").tags);
  store::cursor pointer(t);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, services - 1);
  for (auto _ : state) {
    const int i = pick(random);
    // A name typed short: the first word's beginning and the second word.
    const std::string& name = c.names[i];
    const std::string typed =
        by_code ? c.codes[i] : name.substr(0, 5) + name.substr(name.find(' '), 6);
    benchmark::DoNotOptimize(masterdata::position_lookup(pointer, typed));
  }
}

void BM_lookup_by_code(benchmark::State& state) { lookup(state, true); }
void BM_lookup_by_name(benchmark::State& state) { lookup(state, false); }

BENCHMARK(BM_lookup_by_code)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_lookup_by_name)->Unit(benchmark::kMicrosecond);

}  // namespace
