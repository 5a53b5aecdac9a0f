#include "maintenance/maintenance_forms.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "maintenance/windows/evzaras_form.h"
#include "maintenance/windows/indexel_form.h"
#include "maintenance/windows/mentes_form.h"
#include "maintenance/windows/vissza_form.h"
#include "shell/qt_folder_picker.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance {
namespace {

// The year-end closing's end: everything it had open is closed already;
// the session's tables and its container are closed, and the process ends
// here, the menu and the normal way out not running again.
void close_and_end(shell::form_context& ctx) {
  ctx.areas->close_all();
  if (store::container* c = ctx.areas->current_container()) {
    ctx.areas->set_current_container(nullptr);
    c->close();
  }
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

void register_maintenance_forms(shell::form_registry& forms, std::function<void()> end_at_once) {
  auto picker = std::make_shared<shell::qt_folder_picker>();
  forms.register_form("mentes", [picker](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<mentes_form>(parent, ctx, *picker);
  });
  forms.register_form("vissza", [picker](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<vissza_form>(parent, ctx, *picker);
  });
  forms.register_form(
      "evzaras", [picker, end = std::move(end_at_once)](QWidget* parent, shell::form_context& ctx) {
        std::function<void()> finish =
            end ? end : std::function<void()>([&ctx] { close_and_end(ctx); });
        return std::make_unique<evzaras_form>(parent, ctx, *picker, std::move(finish));
      });
  forms.register_form("indexel", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<indexel_form>(parent, ctx);
  });
}

}  // namespace balnex::maintenance
