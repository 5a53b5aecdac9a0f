// The settlement run's work tables in the company folder: tbhiba (the
// refused prescriptions), tbfej (the header record) and tbforg or tbforg6
// (the lines, in the 382- or the 400-character layout).
//
// Each opening of the settlement window erases the four and makes them
// anew (erase_work_tables); the run then opens them, the line table of the
// layout in force under the name tbforg. They are free tables, written
// through at once, and stay on disk until the window opens again.
#pragma once

#include <filesystem>
#include <string>

#include "routines/date.h"
#include "store/table/table.h"

namespace balnex::settlement {

// Erases tbhiba, tbfej, tbforg and tbforg6 in `folder` (whatever the
// letter case of their names) and makes them empty. Throws
// std::system_error / store::store_error when the folder refuses.
void erase_work_tables(const std::filesystem::path& folder);

struct work_tables {
  store::table tbhiba, tbfej, tbforg;
};

// Opens the three tables the run writes; tbforg is tbforg6 when `pecset6`.
// The line table is opened without flushing after each line: the run
// flushes it before the files are written.
work_tables open_work_tables(const std::filesystem::path& folder, bool pecset6);

// A tbhiba row: a refused prescription with its class and text.
struct tbhiba_row {
  int hiba = 0;
  std::string sorszam;  // as stored, six characters
  Date datum;
  std::string forghely, orvos;
  int jog = 0;
  std::string hibamezo;  // cut to 20 characters
  friend bool operator==(const tbhiba_row&, const tbhiba_row&) = default;
};

// tbhiba(class): appends the row.
void append_tbhiba(store::table& tbhiba, const tbhiba_row& row);

}  // namespace balnex::settlement
