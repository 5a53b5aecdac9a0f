// report_forms: puts the statements' windows into the program's form
// registry under the names of the menu buttons that open them: "fkimutat"
// and "tkimutat"; and the prescription list "forglist", which the
// prescription window opens. Start-up calls it once. Their folder picker is the
// system's dialog.
#pragma once

#include "shell/form_registry.h"

namespace balnex::reports {

void register_report_forms(shell::form_registry& forms);

}  // namespace balnex::reports
