// A code folder for the benchmarks of commits, made by the engine from the
// program's table definitions, and the records of one prescription as the
// program writes them: a forg header, 3 forgtet lines and 30 forgdat
// occasions. Header only, shared by commit_bench and desks_bench.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_values.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"

namespace balnex::bench {

inline std::filesystem::path make_temp_folder(const char* name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

inline const char* const services[3] = {"216130310", "216130320", "216130330"};

inline Date day(int offset) { return ymd(2024, 9, 1).add_days(offset); }

// The six core tables, empty, a container listing them, and ceg's record.
inline void make_code_folder(const std::filesystem::path& folder) {
  using namespace store;
  std::filesystem::create_directories(folder);
  vfs& v = posix_vfs();
  for (std::string_view name : container_tables()) {
    const table_def& d = table_definition(name);
    tagged_table::create(v, folder / (std::string(name) + ".dbf"), d.fields, d.tags).sync();
  }
  container::create(v, folder);
  auto db = container::open(v, folder);
  for (std::string_view name : container_tables()) db->add_table(name, std::string(name) + ".dbf");
  work_areas areas(v, folder.parent_path());
  areas.set_current_container(db.get());
  tagged_table& ceg = areas.open({"ceg"}).table();
  auto r = ceg.new_record();
  r.set_text("gyfnev", "Aquivel");
  ceg.append(r);
}

// One desk on the folder: its container and the core tables open.
struct desk_session {
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;
  explicit desk_session(const std::filesystem::path& folder) {
    db = store::container::open(store::posix_vfs(), folder);
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), folder.parent_path());
    areas->set_current_container(db.get());
    for (std::string_view name : store::container_tables()) areas->open({std::string(name)});
  }
  ~desk_session() {
    areas.reset();
    db.reset();
  }
  store::transaction_engine& tx() { return db->transactions(); }
  store::tagged_table& table(const char* alias) { return areas->area(alias).table(); }
};

// The 34 records of prescription `n`.
inline void append_prescription(store::work_areas& areas, int n) {
  const std::string sorszam = serial(n);
  store::tagged_table& forg = areas.area("forg").table();
  auto h = forg.new_record();
  h.set_text("sorszam", sorszam);
  h.set_date("datum", day(n % 28));
  h.set_text("orvos", "12345" + std::to_string(100000000000 + n) + "1");
  h.set_text("taj", std::to_string(100000000 + n * 7));
  h.set_text("bno", "M1990");
  h.set_number("jog", 1);
  h.set_text("forghely", "3000");
  forg.append(h);
  store::tagged_table& forgtet = areas.area("forgtet").table();
  store::tagged_table& forgdat = areas.area("forgdat").table();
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
}

}  // namespace balnex::bench
