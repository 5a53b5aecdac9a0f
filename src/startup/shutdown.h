// The program's way out: the actions that close what is open and give the
// main window back as it was, and the exit routine kilep built on them.
//
// Each layer that opens something the end must close (the work areas and
// their tables, the containers, the transactions, the main window) puts
// its action here once; kilep (a normal end) and ERRHAND (an error) run
// them. An action left empty has nothing to do. One set per program.
#pragma once

#include <functional>

namespace balnex {

struct shutdown_actions {
  // Rolls back the innermost open transaction; false when none was open.
  std::function<bool()> rollback_transaction;
  std::function<void()> close_all_tables;
  std::function<void()> close_all_containers;
  // The main window's boxes, caption and icon of before start-up, maximised.
  std::function<void()> restore_main_window;
};

shutdown_actions& program_shutdown();

// Rolls back until no transaction is open (nested ones included).
void rollback_all_transactions();

// The exit routine: restores the main window, closes all tables and
// containers. Returns true. The caller then ends the program.
bool kilep();

}  // namespace balnex
