// company_forms: the registration of the company forms "ceg" (company
// data), "beallit" (first-use settings) and "cegker" (choice of the
// settlement code) under the names the menu and start-up open them by.
//
// `end_program` is what choosing a settlement code ends with: start-up
// passes kilep followed by the end of the program. Without one, the
// choice is stored and the form closes, and the program goes on.
#pragma once

#include <functional>

#include "shell/form_registry.h"

namespace balnex::masterdata {

void register_company_forms(shell::form_registry& forms, std::function<void()> end_program = {});

}  // namespace balnex::masterdata
