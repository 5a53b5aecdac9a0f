// settlement_forms: the registration of the settlement windows under the
// names the main menu opens them by: "tbelszam" ("TB elszámolás") and
// "jelent" ("E-Jelentés küldése").
#pragma once

#include "shell/form_registry.h"

namespace balnex::settlement {

void register_settlement_forms(shell::form_registry& forms);

}  // namespace balnex::settlement
