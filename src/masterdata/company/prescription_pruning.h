// prescription_pruning: the company form's hidden maintenance function,
// the deletion of the prescriptions recorded before a given year. The
// prescriptions kept are renumbered from 1 in date order, and their items
// (forgtet) and occasions (forgdat) follow them with the same numbers;
// items and occasions of the deleted prescriptions go with them.
//
// All or nothing, whenever the program is killed: the renumbered tables
// are written beside forg, forgtet and forgdat, which are only read, and
// synced; only then a note in the code folder (pruning_marker.h) says that
// they take over, and they are renamed into place, the old tables becoming
// the backups forgment, forgtetment and forgdatment (pruning_switch.h).
// The backups are replaced only then, by a state that was whole. The next
// start (finish_interrupted_pruning) completes a run whose note says so and
// rolls back any other, and tells the user which. The tables stay listed in
// the container throughout; they are held for exclusive use from before
// the question until the new ones are in place, the new ones locked before
// they take the tables' names.
//
// Before anything changes, a year that would delete a prescription dated
// after the last settlement (ceg.tbzar) is refused, and the user is asked
// once, with the numbers. Messages go through the message box; the company
// form calls this, tests drive it directly, breaking it off at each point
// through the hooks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "masterdata/company/pruning_build.h"
#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

// The points at which the work may break off, in order.
enum class pruning_point {
  tables_held,   // the three tables in exclusive use, nothing changed
  note_written,  // the note "preparing" is there
  fresh_built,   // the renumbered tables are complete and synced
  switching,     // the note says they take over: done from here on
  renamed,       // after each rename of the switch
  finished,      // the old tables closed, the note gone
};

struct pruning_hooks {
  pruning_progress_fn progress;
  std::function<void(pruning_point)> reached;
};

enum class pruning_outcome {
  done,
  in_use,      // another user has one of the tables open
  unsettled,   // the year would delete prescriptions not yet settled
  nothing,     // no prescription before the year
  declined,    // the user answered No
  failed,      // broken off before the switch: nothing changed
  unfinished,  // broken off after it; the next start completes it
};

struct pruning_result {
  pruning_outcome outcome = pruning_outcome::failed;
  std::uint32_t deleted = 0, kept = 0;
  std::string failure;  // what went wrong, for failed and unfinished
};

// Keeps the prescriptions whose forg.datum is in `first_year` or later.
// REQUIRES: areas has the code folder's container as its current one, no
// open transaction, and none of forg, forgtet, forgdat open; 1 <= first_year
// <= 9999. Failures of the files are told to the user and returned; other
// exceptions pass, after the run has been undone or left to the next start.
pruning_result prune_prescriptions(store::work_areas& areas, int first_year, message_box& mb,
                                   const pruning_hooks& hooks = {});

enum class pruning_recovery { nothing, rolled_back, completed };

// Run where a code folder is opened, before its tables are used: finishes
// a deletion that was broken off there, and tells the user what it found.
// Throws store_error when another user has the tables open or the files
// cannot be put right.
pruning_recovery finish_interrupted_pruning(store::lock_vfs& files,
                                            const std::filesystem::path& folder, message_box& mb);

// The backup of a table: "forg" -> "forgment".
std::string backup_name(const std::string& table);

}  // namespace balnex::masterdata
