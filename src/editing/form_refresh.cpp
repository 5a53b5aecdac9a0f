/*
 * Brings a form's bound controls up to date by finding each widget of a known kit type and calling
 * its own refresh(). Widgets of other types are passed over.
 */
#include "editing/form_refresh.h"

#include <QWidget>

#include "shell/check_box.h"
#include "shell/cursor_grid.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/grid_view.h"
#include "shell/line_box.h"
#include "shell/number_box.h"

namespace balnex::editing {

void refresh_bound_controls(QWidget* form) {
  // findChildren searches the whole tree by default, so boxes nested in pages and groups are
  // reached too; the form itself is not among them.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (auto* line = qobject_cast<shell::line_box*>(w)) {
      line->refresh();
    } else if (auto* date = qobject_cast<shell::date_box*>(w)) {
      date->refresh();
    } else if (auto* number = qobject_cast<shell::number_box*>(w)) {
      number->refresh();
    } else if (auto* check = qobject_cast<shell::check_box*>(w)) {
      check->refresh();
    } else if (auto* list = qobject_cast<shell::drop_down*>(w)) {
      list->refresh();
    } else if (auto* grid = qobject_cast<shell::grid_view*>(w)) {
      grid->refresh();
    } else if (auto* table = qobject_cast<shell::cursor_grid*>(w)) {
      table->refresh();
    }
  }
}

}  // namespace balnex::editing
