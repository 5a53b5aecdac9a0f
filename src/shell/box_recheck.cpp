/*
 * Finds a form's boxes by casting the widgets of its focus chain to rechecked_box, and asks each
 * to check itself until one refuses.
 */
#include "shell/box_recheck.h"

#include <QApplication>
#include <QWidget>

namespace balnex::shell {
namespace {

rechecked_box* box_of(QWidget* w, const QWidget* form) {
  // `form` has to be the top-level window itself, since window() is compared with it.
  if (w == nullptr || w->window() != form || !w->isEnabled() || !w->isVisibleTo(form))
    return nullptr;
  return dynamic_cast<rechecked_box*>(w);
}

}  // namespace

bool recheck_boxes(QWidget* form) {
  QWidget* focused = QApplication::focusWidget();
  if (rechecked_box* box = box_of(focused, form)) {
    if (!box->check_again()) return false;  // the focus is there already
  }
  for (QWidget* w = form->nextInFocusChain(); w != nullptr && w != form;
       w = w->nextInFocusChain()) {
    // The focused box was asked above; a second call could repeat its message.
    rechecked_box* box = w == focused ? nullptr : box_of(w, form);
    if (box != nullptr && !box->check_again()) {
      w->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return true;
}

}  // namespace balnex::shell
