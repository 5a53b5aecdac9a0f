/*
 * Gives the form registry a factory for each of two names; a factory call builds a new window from
 * the parent and context it receives and hands over its ownership.
 */
#include "settlement/check/check_forms.h"

#include "settlement/check/tblemez_form.h"
#include "settlement/closing/elszamzar_form.h"

namespace balnex::settlement {

void register_check_forms(shell::form_registry& forms) {
  forms.register_form("tblemez", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<check::tblemez_form>(parent, ctx);
  });
  forms.register_form("elszamzar", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<closing::elszamzar_form>(parent, ctx);
  });
}

}  // namespace balnex::settlement
