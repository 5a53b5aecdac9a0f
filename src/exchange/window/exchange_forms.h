// exchange_forms: the registration of the two exchange windows under the
// names the service console opens them by: "kiment" ("Vények kimentése")
// and "fogad" ("Vények fogadása").
#pragma once

#include "shell/form_registry.h"

namespace balnex::exchange {

void register_exchange_forms(shell::form_registry& forms);

}  // namespace balnex::exchange
