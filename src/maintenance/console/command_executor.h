// command_executor: runs one line of the console language (console_command.h)
// on the session's tables and says whether it succeeded.
//
// The service console and the table-change runner hand each command line
// to it unchanged. Tables are found only by the work-area layer's lookup
// of a bare name (the current container, then the program folder and its
// subfolders), and a table found outside the program folder is refused, so
// no command can read or write anything else; the executor starts no
// process. A table already open under the name as alias (the runner's
// "aktfil") is used as it is; any other is opened for the command and
// closed after it: shared for reading and record changes (each changed
// record locked, a container table's changes in one transaction, a free
// table's all or nothing through free_table_change.h, whose interrupted
// changes are undone when the table is opened here),
// exclusive for PACK, REINDEX, ADD COLUMN and WIDEN.
//
// Every failure the user can cause (a parse error, a missing table or
// field, a value of the wrong type, a record or table in use) comes back
// as a failed outcome with its Hungarian message and changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace balnex::store {
class work_areas;
}

namespace balnex::maintenance::console {

struct command_outcome {
  bool ok = false;
  std::string message;             // what happened, or why not
  std::vector<std::string> lines;  // LIST, STRUCTURE and SUGO output
  // What opening the table undid (a change a kill had cut off), also the
  // first of `lines`; empty when nothing.
  std::string notice;
};

// Opens the program's windows for OPEN; the windows layer implements it.
class window_opener {
 public:
  virtual ~window_opener() = default;
  // False when no window of that name is registered.
  virtual bool open_window(const std::string& name) = 0;
};

class command_executor {
 public:
  // `windows` may be null: OPEN then fails.
  explicit command_executor(store::work_areas& areas, window_opener* windows = nullptr)
      : areas_(areas), windows_(windows) {}

  command_outcome run(std::string_view line);

 private:
  store::work_areas& areas_;
  window_opener* windows_;
};

// True when `name` may name a table for the console: letters, digits and
// "_" only, 1 to 32 characters. The runner checks its filenev with it.
bool is_console_table_name(std::string_view name);

}  // namespace balnex::maintenance::console
