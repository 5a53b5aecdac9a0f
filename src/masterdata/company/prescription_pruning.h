// prescription_pruning: the company form's hidden maintenance function,
// the deletion of the prescriptions recorded before a given year. The
// prescriptions kept are renumbered from 1 in date order, and their items
// (forgtet) and occasions (forgdat) follow them with the same numbers;
// items and occasions of the deleted prescriptions go with them.
//
// The three tables are copied, indexes included, to forgment,
// forgtetment and forgdatment before anything changes (the next run
// overwrites them). The work is done on the tables as free tables: they
// are taken out of the code folder's container first and listed in it
// again at the end. If any step fails half-way, the three tables are put
// back from those copies and listed again, so a failure never leaves a
// half-renumbered folder; the result says what happened, for the user.
//
// Called by the company form; tests drive it directly, failing it at each
// stage through the hooks.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

enum class pruning_stage {
  backed_up,          // the copies are taken; nothing changed yet
  out_of_container,   // the tables are free tables now
  forg_rewritten,     // forg holds the kept prescriptions in date order
  items_renumbered,   // the new items and occasions are ready, forg renumbered
  tables_refilled,    // forgtet and forgdat hold them; the container is next
};

struct pruning_hooks {
  // The running number of the prescription being renumbered, from 1.
  std::function<void(int n)> progress;
  std::function<void(pruning_stage)> reached;
};

struct pruning_result {
  bool done = false;
  int kept = 0;
  // On failure: whether the tables are as they were (nothing had changed,
  // or they were put back from the copies), and what went wrong.
  bool tables_as_before = false;
  bool changed_nothing = false;
  std::string failure;
};

// Keeps the prescriptions whose forg.datum is in `first_year` or later.
// REQUIRES: areas has the code folder's container as its current one, and
// none of forg, forgtet, forgdat open (they are taken for exclusive use;
// another user holding one makes it fail with nothing changed).
pruning_result prune_prescriptions(store::work_areas& areas, int first_year,
                                   const pruning_hooks& hooks = {});

// What the user is told after a failed run (stop icon, title "HIBA").
message pruning_failure_message(const pruning_result& result, const std::filesystem::path& folder);

// The backup of a table: "forg" -> "forgment".
std::string backup_name(const std::string& table);

}  // namespace balnex::masterdata
