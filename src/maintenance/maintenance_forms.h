// maintenance_forms: the registration of the maintenance windows "mentes"
// (backup), "vissza" (restore), "evzaras" (year-end closing) and "indexel"
// (reindexing) under the names the menu opens them by.
//
// The backup and restore windows ask for folders through the system's
// folder dialog. A year-end closing ends the program at once, without the
// normal way out: `end_at_once` is what start-up gives for it; without
// one, the tables and the current container are closed and the process
// ends.
#pragma once

#include <functional>

#include "shell/form_registry.h"

namespace balnex::maintenance {

void register_maintenance_forms(shell::form_registry& forms,
                                std::function<void()> end_at_once = {});

}  // namespace balnex::maintenance
