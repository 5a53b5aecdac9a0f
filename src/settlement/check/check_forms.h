// check_forms: the windows of the settlement data check and of the
// settlement closing in the program's form registry, under the names of
// their menu buttons: "tblemez" (TB. adatellenőrzés) and "elszamzar"
// (Elszámolás lezárása). Start-up calls this once.
#pragma once

#include "shell/form_registry.h"

namespace balnex::settlement {

void register_check_forms(shell::form_registry& forms);

}  // namespace balnex::settlement
