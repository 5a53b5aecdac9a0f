// year_end_closing: the rules of the window "Éves zárás": the prescriptions
// recorded in the closed year or earlier go with their items (forgtet) and
// occasions (forgdat), the settlement serial restarts (ceg.tbsorsz 0), the
// last closed date (ceg.tbzar) is set, the client's table is cleaned of
// the same years and the settlement file folder is emptied.
//
// All or nothing, whenever the program is killed, the way the deletion of
// old prescriptions is: removing rows for good rewrites the files, which a
// transaction cannot hold, so the four tables are prepared as they must
// end (the kept rows only: packed; a placeholder prescription and a blank
// item when nothing is kept; ceg with its new values) beside the tables in
// use, which are only read, and synced with their indexes; then a note
// (closing_note.h) says that they take over and they are renamed into
// place (closing_finish.h). The next start completes a closing whose note
// says so and rolls back any other (finish_interrupted_closing), and tells
// the user which. The tables are held for exclusive use from before the
// first read until the new ones are in place; the client's table too.
//
// Messages go through the message box (closing_messages.h); the window
// ends the program after a closing that is done or unfinished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/year_end/closing_finish.h"
#include "platform/drives.h"
#include "routines/date.h"
#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance {

struct closing_request {
  int year = 0;         // the prescriptions of this year and earlier go
  Date tbzar;           // the new last closed date; may be empty
  std::string tb_path;  // the settlement file folder; empty: none
};

enum class closing_outcome {
  done,
  year_refused,  // before 2021: nothing changed
  in_use,        // another user has one of the tables open
  failed,        // broken off before the switch: nothing changed
  unfinished,    // broken off after it; the next start completes it
};

struct closing_result {
  closing_outcome outcome = closing_outcome::failed;
  std::uint32_t deleted = 0, kept = 0;  // prescriptions
  std::string failure;
};

struct closing_services {
  store::work_areas& areas;
  platform::drives& drives;  // where c:\ejelent is
  message_box& mb;
  closing_reached reached = {};  // tests break off there
};

// REQUIRES: areas has the code folder's container as its current one, no
// open transaction, and none of ceg, forg, forgtet, forgdat open. Failures
// of the files are told to the user and returned; other exceptions pass,
// after the run has been undone or left to the next start.
closing_result close_year(const closing_services& with, const closing_request& request);

enum class closing_recovery { nothing, rolled_back, completed };

// Run where a code folder is opened, before its tables are used: finishes
// a closing that was broken off there, and tells the user what it found.
// Throws store_error when another user has the tables open or the files
// cannot be put right.
closing_recovery finish_interrupted_closing(store::lock_vfs& files,
                                            const std::filesystem::path& folder, message_box& mb);

}  // namespace balnex::maintenance
