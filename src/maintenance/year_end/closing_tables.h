// closing_tables: the four tables of a code folder as the year-end closing
// leaves them, written beside the tables in use (which are only read).
//
// forg keeps the prescriptions recorded after the closed year (an empty
// record date counts as none: the placeholder of an earlier closing goes);
// forgtet and forgdat keep their rows except those under the serial of a
// prescription that goes. Deleted rows are left behind (the tables come out
// packed). When no prescription is kept, forg holds one blank placeholder
// record (the prescription form removes it at the next New), forgtet one
// blank row and forgdat nothing. ceg is copied with its first record's
// tbsorsz set to 0 and tbzar to the given date. Each prepared table has the
// tags of its table and is synced with its index before the call returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_set>

#include "routines/date.h"
#include "store/index/tagged_table.h"

namespace balnex::maintenance {

struct closing_plan {
  int year = 0;
  std::uint32_t deleted = 0, kept = 0;
  std::unordered_set<std::string> gone_serials;  // forg.sorszam of the prescriptions that go
};

// Reads forg once.
closing_plan plan_closing(store::tagged_table& forg, int year);

struct closing_tables {
  store::tagged_table& ceg;
  store::tagged_table& forg;
  store::tagged_table& forgtet;
  store::tagged_table& forgdat;
};

struct prepared_paths {
  std::filesystem::path ceg, forg, forgtet, forgdat;
};

// `after_each` (may be empty) is called when each table is complete.
void write_closing_tables(store::vfs& fs, const closing_tables& from, const closing_plan& plan,
                          Date tbzar, const prepared_paths& to,
                          const std::function<void()>& after_each = {});

}  // namespace balnex::maintenance
