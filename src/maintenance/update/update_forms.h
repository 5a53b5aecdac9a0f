// update_forms: registers the online update window ("ftp") with the
// program's form registry.
#pragma once

#include "shell/form_registry.h"

namespace balnex::maintenance::update {

void register_update_forms(shell::form_registry& forms);

}  // namespace balnex::maintenance::update
