// menu_clock: the main menu's clock: the time (and date) from the
// program's clock, once a second. It can be paused while a form is open;
// a click on it is reported, and the menu treats it as the exit button.
#pragma once

#include <QLabel>
#include <QTimer>

#include "platform/clock.h"

namespace balnex::shell {

class menu_clock : public QLabel {
  Q_OBJECT

 public:
  menu_clock(platform::clock& clock, QWidget* parent = nullptr);

  void start();
  void pause() { timer_.stop(); }
  bool running() const { return timer_.isActive(); }
  void tick();

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  platform::clock& clock_;
  QTimer timer_;
};

}  // namespace balnex::shell
