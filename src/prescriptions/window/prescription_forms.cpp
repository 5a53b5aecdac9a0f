/*
 * Registers a factory that keeps the registry by reference and hands each form it builds a pointer
 * to that same registry.
 */
#include "prescriptions/window/prescription_forms.h"

#include "prescriptions/window/forg_form.h"

namespace balnex::prescriptions {

void register_prescription_forms(shell::form_registry& forms) {
  forms.register_form("forg", [&forms](QWidget* parent, shell::form_context& ctx) {
    forg_options options;
    options.forms = &forms;
    return std::make_unique<forg_form>(parent, ctx, std::move(options));
  });
}

}  // namespace balnex::prescriptions
