/*
 * Walks the form's tab order and gives the focus to the first control that passes every test in
 * is_candidate. Container kinds are ruled out last, by is_container.
 */
#include "editing/first_focus.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace balnex::editing {
namespace {

bool is_container(const QWidget* w) {
  const QMetaObject* kind = w->metaObject();
  // These two compare the exact class, since many real input widgets derive from QWidget or
  // QFrame; the casts below also accept derived classes.
  return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject ||
         qobject_cast<const QGroupBox*>(w) != nullptr ||
         qobject_cast<const QTabWidget*>(w) != nullptr ||
         qobject_cast<const QStackedWidget*>(w) != nullptr ||
         qobject_cast<const QScrollArea*>(w) != nullptr ||
         w->property("balnex_button_group").toBool();
}

bool is_candidate(const QWidget* w, const QWidget* form, const QWidget* controller) {
  return w->parentWidget() == form && w != controller && !w->isWindow() &&
         (w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(form) &&
         !is_container(w);
}

}  // namespace

QWidget* give_first_focus(QWidget* form, const QWidget* controller) {
  // Qt's focus chain is a ring, so coming back to the form means every widget was tried.
  for (QWidget* w = form->nextInFocusChain(); w != nullptr && w != form;
       w = w->nextInFocusChain()) {
    if (is_candidate(w, form, controller)) {
      w->setFocus(Qt::TabFocusReason);
      return w;
    }
  }
  return nullptr;
}

}  // namespace balnex::editing
