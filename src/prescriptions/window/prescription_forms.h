// prescription_forms: puts the prescription form into the program's form
// registry under the name of the menu button that opens it, "forg"
// ("Vények rögzítése"). Start-up calls it once; the form finds the search
// ("forgker") and the prescription list ("forglist") through the same
// registry, which must outlive every form it opens.
#pragma once

#include "shell/form_registry.h"

namespace balnex::prescriptions {

void register_prescription_forms(shell::form_registry& forms);

}  // namespace balnex::prescriptions
