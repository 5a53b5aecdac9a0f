/*
 * Keeps a changed state in the box until leave() stores it: the blocking checks come first, and a
 * refusal ends the call before the binding, the warnings or left() are reached.
 */
#include "shell/check_box.h"

#include <QKeyEvent>

#include "shell/leave_guard.h"

namespace balnex::shell {

check_box::check_box(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setFocusPolicy(Qt::StrongFocus);
  new leave_guard(
      this, [this] { return leave(); }, true);
}

void check_box::bind(std::unique_ptr<binding<bool>> b) {
  binding_ = std::move(b);
  refresh();
}

void check_box::refresh() {
  if (binding_) setChecked(binding_->get());
}

bool check_box::leave() {
  const bool v = value();
  if (!checks_.passes_blocking(v)) return false;
  if (binding_) binding_->set(v);
  checks_.run_warnings(v);
  emit left();
  return true;
}

bool check_box::check_again() {
  if (binding_ && binding_->get() != value()) return leave();
  return checks_.passes_blocking(value());
}

void check_box::keyPressEvent(QKeyEvent* event) {
  // Comparing the typed text instead of a key code accepts the keypad digits too, and setting the
  // state instead of toggling it means a second "1" leaves the box checked.
  if (event->text() == QStringLiteral("1")) {
    setChecked(true);
    return;
  }
  if (event->text() == QStringLiteral("0")) {
    setChecked(false);
    return;
  }
  QCheckBox::keyPressEvent(event);
}

}  // namespace balnex::shell
