#include "shell/shell_forms.h"

#include "shell/nevjegy_form.h"

namespace balnex::shell {

void register_shell_forms(form_registry& forms, maker_info maker) {
  forms.register_form("nevjegy", [maker = std::move(maker)](QWidget* parent, form_context& ctx) {
    return std::make_unique<nevjegy_form>(parent, ctx.env, maker);
  });
}

}  // namespace balnex::shell
