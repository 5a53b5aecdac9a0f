// docs_forms: the registration of the documentation viewer under the name
// of the menu button that opens it, "pad".
#pragma once

#include "shell/form_registry.h"

namespace balnex::maintenance::docs {

void register_docs_forms(shell::form_registry& forms);

}  // namespace balnex::maintenance::docs
