/*
 * Shows modal boxes for code that deals only in messages and answers. show() records each button
 * next to the answer it stands for, runs the box and looks the clicked button up in that list;
 * notice() hands its text to a flash window instead. Both open over the window given at
 * construction, or else over the active one.
 */
#include "shell/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "shell/flash_window.h"
#include "shell/form_style.h"

namespace balnex::shell {
namespace {

QMessageBox::Icon qt_icon(mb_icon icon) {
  switch (icon) {
    case mb_icon::stop:
      return QMessageBox::Critical;
    case mb_icon::exclamation:
      return QMessageBox::Warning;
    case mb_icon::question:
      return QMessageBox::Question;
    case mb_icon::information:
      return QMessageBox::Information;
    case mb_icon::none:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

mb_answer qt_message_box::show(const message& m) {
  QWidget* parent = parent_ != nullptr ? parent_ : QApplication::activeWindow();
  QMessageBox box(parent);
  box.setFont(form_font());
  box.setWindowTitle(QString::fromStdString(m.title));
  // Plain text keeps characters such as "<" in a message from being read as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(m.text));
  box.setIcon(qt_icon(m.icon));

  struct choice {
    QPushButton* button;
    mb_answer answer;
  };
  std::vector<choice> choices;
  auto add = [&](const char* caption, QMessageBox::ButtonRole role, mb_answer answer) {
    choices.push_back({box.addButton(QString::fromUtf8(caption), role), answer});
  };
  mb_answer closed = mb_answer::ok;
  switch (m.buttons) {
    case mb_buttons::ok:
      add("OK", QMessageBox::AcceptRole, mb_answer::ok);
      break;
    case mb_buttons::ok_cancel:
      add("OK", QMessageBox::AcceptRole, mb_answer::ok);
      add("Mégse", QMessageBox::RejectRole, mb_answer::cancel);
      closed = mb_answer::cancel;
      break;
    case mb_buttons::yes_no:
      add("Igen", QMessageBox::YesRole, mb_answer::yes);
      add("Nem", QMessageBox::NoRole, mb_answer::no);
      closed = mb_answer::no;
      break;
  }
  // default_button counts from 1; a 2 on a box with a single button falls back to that button.
  const std::size_t preferred = m.default_button == 2 && choices.size() > 1 ? 1 : 0;
  box.setDefaultButton(choices[preferred].button);
  // The button added last is the one Esc and the close box stand for: Cancel, No, or the sole OK.
  box.setEscapeButton(choices.back().button);
  box.exec();
  for (const choice& c : choices)
    if (box.clickedButton() == c.button) return c.answer;
  return closed;
}

void qt_message_box::notice(const std::string& text, int seconds) {
  QWidget* parent = parent_ != nullptr ? parent_ : QApplication::activeWindow();
  flash_window window(parent, text, seconds * 1000);
  window.run();
}

}  // namespace balnex::shell
