// register_shell_forms: puts the windows of the shell that the menu opens
// by name (the About box "nevjegy") into the form registry. Start-up calls
// it once, next to the registrations of the other subsystems.
#pragma once

#include "shell/form_registry.h"

namespace balnex::shell {

// The About box reads the maker's texts from the program folder
// (environment::fokonyvtar; the current folder when it is empty) each time
// it opens.
void register_shell_forms(form_registry& forms);

}  // namespace balnex::shell
