// closing_finish: what a year-end closing does once its note says
// "switching": the prepared tables take over, the client's table is
// cleaned of the closed years, the settlement file folder is emptied.
//
// Every step can be run again, so the closing itself and the recovery at
// the next start (after a kill anywhere in here) call the same function.
// The caller holds the tables and the client's table for exclusive use.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/year_end/closing_note.h"
#include "store/file/lock_vfs.h"

namespace balnex::maintenance {

enum class closing_point {
  tables_held,     // the four tables in exclusive use, nothing changed
  note_written,    // the note "preparing" is there
  staged,          // after each prepared table is complete
  switching,       // the note says they take over: done from here on
  renamed,         // after each rename of the switch
  client_cleaned,  // the client's table cleaned
  folder_emptied,  // the settlement file folder emptied
  finished,        // the note gone
};

using closing_reached = std::function<void(closing_point)>;

// Returns the settlement files that could not be deleted, each as
// "<path>: <reason>" (they do not stop the closing; the user is told).
// Throws store_error when a table cannot be put in place or the client's
// table cannot be cleaned.
std::vector<std::string> finish_switched_closing(store::lock_vfs& files, const closing_note& note,
                                                 const closing_reached& reached = {});

}  // namespace balnex::maintenance
