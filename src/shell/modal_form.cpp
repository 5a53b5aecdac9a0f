/*
 * Gives a modal dialog its rules for opening, keys and closing, which the forms derived from it
 * inherit. The constructor fixes the frame and the options; sizing and placing wait for the first
 * show, when a derived constructor has already filled the layout.
 */
#include "shell/modal_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>

#include "shell/form_style.h"

namespace balnex::shell {

void centre_window(QWidget* window, QWidget* over) {
  QRect area;
  if (over != nullptr) {
    area = over->window()->frameGeometry();
  } else if (QScreen* screen =
                 window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isEmpty()) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(area.center());
  window->move(frame.topLeft());
}

modal_form::modal_form(QWidget* parent, const QString& title, form_options options)
    : QDialog(parent), options_(options) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (options_.close_box) flags |= Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setWindowTitle(title);
  setModal(true);
  style_form(this);
}

void modal_form::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Handled before QDialog sees the key, as its own Esc handling would call reject() and pass over
  // an overridden on_escape().
  if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    on_escape();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    QWidget* focus = focusWidget();
    auto* button = qobject_cast<QAbstractButton*>(focus);
    // Check boxes and radio buttons are QAbstractButtons too; they are left out so that Enter
    // moves on without toggling them.
    if (button != nullptr && qobject_cast<QCheckBox*>(button) == nullptr &&
        qobject_cast<QRadioButton*>(button) == nullptr) {
      button->click();
    } else {
      focusNextChild();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void modal_form::showEvent(QShowEvent* event) {
  if (!options_.resizable && layout() != nullptr)
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  QDialog::showEvent(event);
  // Centring happens on the first show alone, so a form that is hidden and shown again keeps its
  // place. adjustSize() comes first because the centre is worked out from the size.
  if (!centred_) {
    centred_ = true;
    adjustSize();
    centre_window(this, parentWidget());
  }
}

void modal_form::closeEvent(QCloseEvent* event) {
  // Without a close box the system's close command (Alt+F4) is ignored;
  // the form closes only through its own buttons and Esc.
  if (!options_.close_box && event->spontaneous()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace balnex::shell
