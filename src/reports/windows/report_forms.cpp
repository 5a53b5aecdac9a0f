/*
 * Registers three factories that build their window when the registry asks for it by name. The two
 * statement windows share one folder picker; the prescription list needs none.
 */
#include "reports/windows/report_forms.h"

#include "reports/windows/fkimutat_form.h"
#include "reports/windows/forglist_form.h"
#include "shell/qt_folder_picker.h"
#include "reports/windows/tkimutat_form.h"

namespace balnex::reports {

void register_report_forms(shell::form_registry& forms) {
  // It has to be static: the factories run after this function has returned, and the windows keep
  // a reference to the picker.
  static shell::qt_folder_picker picker;  // keeps nothing; lives as long as the registry's uses
  forms.register_form("fkimutat", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<fkimutat_form>(parent, ctx, picker);
  });
  forms.register_form("tkimutat", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<tkimutat_form>(parent, ctx, picker);
  });
  forms.register_form("forglist", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<forglist_form>(parent, ctx);
  });
}

}  // namespace balnex::reports
