// table_change_runner: the rules of the table-change runner c128. A command
// table in the program folder ("proba" by default) lists, one record per
// change, the table to change (`filenev`), a command run before the table
// is opened (`muvelet1`) and two run while it is open for exclusive use
// under the alias "aktfil" (`muvelet2`, `muvelet3`); `jel` "OK" marks a
// record to skip. The commands are console commands (console_command.h).
//
// A table that is not there (or whose name is not a bare table name) is
// listed with status "-" and nothing of its record runs. A command that
// fails, or a table that cannot be had for exclusive use, is unexpected:
// runner_failure, for the error handler. The command table's jel fields
// are left as they are. Qt-free.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/console/command_executor.h"

namespace balnex::store {
class work_areas;
}

namespace balnex::maintenance::console {

inline constexpr std::string_view runner_alias = "aktfil";

struct runner_row {
  std::string table;     // "Tábla-név", text 40
  int records = 0;       // "Rekordok", number 6
  std::string commands;  // "Művelet": the three commands joined by "*", text 100
  std::string status;    // "St": "OK" done, "-" table not found
  // What the commands undid on opening the table (rollback_text), to be
  // told the user.
  std::vector<std::string> notices;
};

struct runner_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether the program folder holds name + ".DBF" (letter case aside); a
// name that is not a bare table name never does.
bool command_table_exists(store::work_areas& areas, std::string_view name);

// Runs the command table `name` of the program folder; returns the rows of
// the result list.
std::vector<runner_row> run_table_changes(store::work_areas& areas, command_executor& commands,
                                          std::string_view name);

}  // namespace balnex::maintenance::console
