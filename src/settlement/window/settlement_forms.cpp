/*
 * Ties two form names to factories; a window is constructed when its factory is called, not at
 * registration, and the caller owns it through the unique_ptr.
 */
#include "settlement/window/settlement_forms.h"

#include "settlement/window/jelent_form.h"
#include "settlement/window/tbelszam_form.h"

namespace balnex::settlement {

void register_settlement_forms(shell::form_registry& forms) {
  forms.register_form("tbelszam", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<tbelszam_form>(parent, ctx);
  });
  forms.register_form("jelent", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<jelent_form>(parent, ctx);
  });
}

}  // namespace balnex::settlement
