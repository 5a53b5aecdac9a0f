// catalogue_forms: puts the windows of the services, the fund catalogue,
// the dispensing places and the repricing into the program's form
// registry under the names of the menu buttons that open them: "cikkek",
// "oep", "forghely", "atarazas". Start-up calls it once.
//
// The service lookup is not a menu form: other screens call cikker()
// (lookup_form.h) with their open services table.
#pragma once

#include "shell/form_registry.h"

namespace balnex::masterdata {

void register_catalogue_forms(shell::form_registry& forms);

}  // namespace balnex::masterdata
