// console_forms: the registration of the service console under the name
// the main menu and the start-up trigger dbu.txt open it by, "dbu", and of
// the table-change runner "c128", which only the console's OPEN opens, and
// of the developer's Install window "install" (the menu shows its button in
// developer mode only).
#pragma once

#include "shell/form_registry.h"

namespace balnex::maintenance::console {

// `forms` must outlive the registrations: the console opens the program's
// windows through it.
void register_console_forms(shell::form_registry& forms);

}  // namespace balnex::maintenance::console
