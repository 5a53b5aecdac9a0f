// pruning_fixture: what the tests of the deletion of old prescriptions
// share: a code folder with prescriptions and older backups, and the state
// of the three tables and their backups read back from the files, with
// every fault the state may not have. Header only.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "company_fixture.h"
#include "masterdata/company/pruning_marker.h"
#include "store/index/tag_consistency.h"
#include "store/table/table_files.h"

namespace balnex::masterdata::testing {

inline const std::vector<std::string>& pruned_names() {
  static const std::vector<std::string> names = {"forg", "forgtet", "forgdat"};
  return names;
}

// Backups from an earlier run, one row each, so that a test sees whether
// they were replaced.
inline void seed_backups(code_folder_fixture& f) {
  for (const std::string& t : pruned_names()) {
    const auto path = f.folder / (t + "ment.dbf");
    store::tagged_table b =
        store::create_table(store::posix_vfs(), path, store::table_definition(t));
    store::record_buffer r = b.new_record();
    r.set_text("sorszam", "OLD");
    b.append(r);
  }
}

struct pruning_tables_state {
  // Every record as the file holds it (deleted ones marked), per table and
  // per backup ("forgment" ...).
  std::map<std::string, std::vector<std::string>> rows;
  std::string problem;  // empty when the state has no fault

  std::map<std::string, std::vector<std::string>> tables() const { return pick(""); }
  std::map<std::string, std::vector<std::string>> backups() const { return pick("ment"); }

 private:
  std::map<std::string, std::vector<std::string>> pick(const std::string& suffix) const {
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& t : pruned_names()) out[t] = rows.at(t + suffix);
    return out;
  }
};

// Reads the folder as the next start finds it, after the recovery: the
// container opened (its journal applied; when the caller has it open, its
// journal is checkpointed instead, as a second open would apply frames the
// first has written already), each table and backup opened
// read-only with its program tags. Faults: a table not listed, an index
// that does not fit (rebuilt on open) or whose tags disagree with the
// records, a prescription serial twice, an item or occasion under a serial
// no prescription has, the note or a fresh table left behind.
inline pruning_tables_state read_pruning_state(const fs::path& folder,
                                               store::container* open = nullptr) {
  pruning_tables_state s;
  auto fault = [&](const std::string& what) {
    if (s.problem.empty()) s.problem = what;
  };
  std::unique_ptr<store::container> own;
  if (open) {
    open->transactions().commit_pending();
    open->transactions().checkpoint();
  } else {
    own = store::container::open(store::posix_vfs(), folder);
  }
  store::container* db = open ? open : own.get();
  for (const std::string& t : pruned_names()) {
    if (!db->find_table(t)) fault(t + " is not listed in the container");
    for (const std::string& name : {t, t + "ment"}) {
      store::table_options read_only;
      read_only.mode = store::open_mode::read_only;
      store::tagged_table table(store::posix_vfs(), folder / (name + ".dbf"),
                                store::table_definition(t).tags, read_only);
      if (const auto& repair = table.index_was_rebuilt())
        fault(name + ": the index did not fit: " + repair->detail);
      if (const auto c = store::check_tags_against_table(table); !c.ok)
        fault(name + ": " + c.problem);
      auto& rows = s.rows[name];
      for (std::uint32_t r = 1; r <= table.record_count_with_deleted(); ++r)
        rows.emplace_back(table.record(r).bytes());
    }
  }
  // The joins: one prescription per serial, no item or occasion without one.
  std::set<std::string> serials;
  auto serial_of = [](const std::string& row) { return row.substr(1, 6); };
  for (const std::string& row : s.rows["forg"]) {
    if (row[0] == '*') continue;
    if (!serials.insert(serial_of(row)).second) fault("prescription " + serial_of(row) + " twice");
  }
  for (const char* t : {"forgtet", "forgdat"})
    for (const std::string& row : s.rows[t])
      if (row[0] != '*' && !serials.contains(serial_of(row)))
        fault(std::string(t) + " row under serial " + serial_of(row) + " of no prescription");
  for (const char* left : {"forgtorl.jel", "forgtorl.jel.tmp", "forgxx.dbf", "forgxx.cdx",
                           "forgtet_uj.dbf", "forgtet_uj.cdx", "forgdat_uj.dbf", "forgdat_uj.cdx"})
    if (fs::exists(folder / left)) fault(std::string(left) + " is left behind");
  return s;
}

}  // namespace balnex::masterdata::testing
