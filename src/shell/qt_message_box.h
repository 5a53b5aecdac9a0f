// qt_message_box: the message-box service on real dialogs.
//
// Shows the exact text (plain, line ends kept), the title (empty stays
// empty), the icon and the buttons with Hungarian captions ("OK",
// "Mégse", "Igen", "Nem"), with the default button asked for. Closing the
// box without a button answers Cancel (No for a Yes/No question). A notice
// is a flash window that closes itself after its seconds.
#pragma once

#include "routines/message_box.h"

class QWidget;

namespace balnex::shell {

class qt_message_box : public message_box {
 public:
  // Boxes open over `parent`, or over the active window when it is null.
  explicit qt_message_box(QWidget* parent = nullptr) : parent_(parent) {}

  mb_answer show(const message& m) override;
  void notice(const std::string& text, int seconds) override;

 private:
  QWidget* parent_;
};

}  // namespace balnex::shell
