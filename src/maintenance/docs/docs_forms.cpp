/*
 * Registers a factory that builds the documentation window on request. Each window owns its opener
 * and file dialog, so they live as long as it does.
 */
#include "maintenance/docs/docs_forms.h"

#include <stdexcept>

#include "maintenance/docs/pad_form.h"
#include "platform/xdg_document_opener.h"
#include "shell/qt_file_open_dialog.h"

namespace balnex::maintenance::docs {
namespace {

// The viewer with the desktop's opener and Qt's file dialog of its own.
class registered_pad final : public pad_form {
 public:
  // The base is built before the two members, so pad_form's constructor may only store these
  // references, not call through them.
  registered_pad(QWidget* parent, shell::form_context& ctx, platform::process_launcher& launcher)
      : pad_form(parent, ctx, opener_, dialog_), opener_(launcher), dialog_(this) {}

 private:
  platform::xdg_document_opener opener_;
  shell::qt_file_open_dialog dialog_;
};

}  // namespace

void register_docs_forms(shell::form_registry& forms) {
  forms.register_form("pad", [](QWidget* parent, shell::form_context& ctx) {
    if (ctx.launcher == nullptr) throw std::logic_error("pad: no process launcher");
    return std::make_unique<registered_pad>(parent, ctx, *ctx.launcher);
  });
}

}  // namespace balnex::maintenance::docs
