// The main menu as a form of the registry, so that start-up opens it by
// name like every other form. The menu closes the work areas' tables after
// each form through the program's shutdown actions.
#pragma once

#include "shell/form_registry.h"

namespace balnex::app {

inline constexpr const char* main_menu_form = "fomenu";

// Registers the menu under main_menu_form unless the shell has done so.
void register_main_menu(shell::form_registry& forms);

}  // namespace balnex::app
