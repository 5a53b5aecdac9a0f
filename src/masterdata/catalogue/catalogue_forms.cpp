/*
 * Registers four factories, each under a fixed string. Registration opens no window or table: a
 * form is built only when its factory is called with a parent and context, and the returned
 * unique_ptr passes ownership to the caller.
 */
#include "masterdata/catalogue/catalogue_forms.h"

#include "masterdata/catalogue/atarazas_form.h"
#include "masterdata/catalogue/cikkek_form.h"
#include "masterdata/catalogue/forghely_form.h"
#include "masterdata/catalogue/oep_form.h"

namespace balnex::masterdata {

void register_catalogue_forms(shell::form_registry& forms) {
  forms.register_form("cikkek", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<cikkek_form>(parent, ctx);
  });
  forms.register_form("oep", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<oep_form>(parent, ctx);
  });
  forms.register_form("forghely", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<forghely_form>(parent, ctx);
  });
  forms.register_form("atarazas", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<atarazas_form>(parent, ctx);
  });
}

}  // namespace balnex::masterdata
