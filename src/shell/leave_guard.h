// leave_guard: runs a box's leave procedure before the focus may leave it.
//
// Installed on one box. The procedure runs when the user tries to leave
// by Tab, Shift+Tab, Enter (and Up/Down where the box does not use them
// itself) or by pressing the mouse on another widget of the same window
// that would take the focus or is a button. When it answers false the key
// or the press is swallowed and the focus stays. When it passes after
// showing a message (a warning), a mouse press is not passed on (the
// button's release went to the message) but the focus moves to the
// widget pressed. Enter and the arrows move to the next or previous box
// like Tab. Widgets marked exempt (Cancel, Esc buttons) are pressed without
// the check, so a form can always be left by cancelling.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace balnex::shell {

class leave_guard : public QObject {
  Q_OBJECT

 public:
  leave_guard(QWidget* box, std::function<bool()> leave, bool arrows_leave);
  ~leave_guard() override;

  static void exempt(QWidget* widget);
  static bool is_exempt(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class press_watch;
  friend class press_watch;

  bool on_key(QKeyEvent* event);
  bool on_window_press(QObject* window, QEvent* event);
  bool on_press(QWidget* target);
  void move_focus(bool forward);
  void watch_application(bool on);

  QWidget* box_;
  std::function<bool()> leave_;
  bool arrows_leave_;
  bool passing_ = false;
  press_watch* press_watch_ = nullptr;  // on the application while the box has the focus
  int windows_shown_ = 0;
};

}  // namespace balnex::shell
