/*
 * Ties the names "kiment" and "fogad" to factories that build a new form when called, so
 * registering them creates no window and opens no table.
 */
#include "exchange/window/exchange_forms.h"

#include "exchange/window/fogad_form.h"
#include "exchange/window/kiment_form.h"

namespace balnex::exchange {

void register_exchange_forms(shell::form_registry& forms) {
  forms.register_form("kiment", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<kiment_form>(parent, ctx);
  });
  forms.register_form("fogad", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<fogad_form>(parent, ctx);
  });
}

}  // namespace balnex::exchange
