/*
 * Registers a factory per form, so a form is built only when its factory is called.
 */
#include "masterdata/company/company_forms.h"

#include "masterdata/company/beallit_form.h"
#include "masterdata/company/ceg_form.h"
#include "masterdata/company/cegker_form.h"

namespace balnex::masterdata {

void register_company_forms(shell::form_registry& forms, std::function<void()> end_program) {
  forms.register_form("ceg", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<ceg_form>(parent, ctx);
  });
  forms.register_form("beallit", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<beallit_form>(parent, ctx);
  });
  // The callback is moved into the factory but copied into each form, so the factory can make the
  // form again.
  forms.register_form("cegker", [end = std::move(end_program)](QWidget* parent,
                                                              shell::form_context& ctx) {
    return std::make_unique<cegker_form>(parent, ctx, end);
  });
}

}  // namespace balnex::masterdata
