/*
 * Registers a factory for the main menu; its table-closing hook looks up the shutdown action at
 * each call and does nothing while none is set.
 */
#include "startup/app/menu_form.h"

#include "shell/main_menu.h"
#include "startup/shutdown.h"

namespace balnex::app {

void register_main_menu(shell::form_registry& forms) {
  if (forms.contains(main_menu_form)) return;
  // The registry is captured by reference and must outlive the factory.
  forms.register_form(main_menu_form, [&forms](QWidget* parent, shell::form_context& ctx) {
    shell::menu_hooks hooks;
    hooks.close_all_tables = [] {
      if (auto& close = program_shutdown().close_all_tables) close();
    };
    return std::make_unique<shell::main_menu>(parent, ctx, forms, shell::menu_options{}, hooks);
  });
}

}  // namespace balnex::app
