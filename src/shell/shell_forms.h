// register_shell_forms: puts the windows of the shell that the menu opens
// by name (the About box "nevjegy") into the form registry. Start-up calls
// it once, next to the registrations of the other subsystems.
#pragma once

#include "shell/form_registry.h"
#include "shell/maker_info.h"

namespace balnex::shell {

void register_shell_forms(form_registry& forms, maker_info maker);

}  // namespace balnex::shell
