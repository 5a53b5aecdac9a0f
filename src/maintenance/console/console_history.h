// console_history: the service console's history table `muvelet` in the
// program folder: the commands that succeeded, numbered by `sor`, newest
// first (tag muveletsor, descending).
//
// The console opens it for exclusive use (creating it with its tag when
// the program folder has none), closes it while a command runs, so that
// the command can do anything to any table, and opens it again afterwards.
// Qt-free; the dbu window shows it in a grid over pointer().
#pragma once

#include <string>
#include <string_view>

namespace balnex::store {
class cursor;
class work_areas;
}  // namespace balnex::store

namespace balnex::maintenance::console {

inline constexpr std::string_view history_alias = "muvelet";

class console_history {
 public:
  explicit console_history(store::work_areas& areas) : areas_(areas) {}

  // Creates the table when missing and opens it for exclusive use in tag
  // order, the pointer on the newest command. Does nothing when open.
  void open();
  void close();
  bool is_open();
  store::cursor& pointer();  // REQUIRES: is_open()

  // Stores a command with the next number (1 for an empty history) and
  // leaves the pointer on it; returns the number. Opens the table first
  // when it is closed.
  int add(std::string_view command);
  // Empties the history.
  void clear();

 private:
  store::work_areas& areas_;
};

}  // namespace balnex::maintenance::console
