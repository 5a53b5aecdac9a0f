/*
 * Drives Qt windows from tests: shows them, sends them keys and clicks, and acts on modal windows
 * whose own event loop blocks the caller. on_next_modal therefore has to be called before the call
 * that opens the window; its timer then fires inside that window's loop.
 */
#include "shell_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace balnex::shell::testing {

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }


bool show_and_wait(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowExposed(window);
}

void type_chars(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

void click_in_window(QWidget* widget, Qt::MouseButton button) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, widget->rect().center());
  QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, at);
}

void on_next_modal(std::function<void(QWidget*)> action) {
  // A modal window already open now is remembered, so that it is not taken for the new one.
  QWidget* before = QApplication::activeModalWidget();
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, before, started, action] {
    QWidget* now = QApplication::activeModalWidget();
    if (now != nullptr && now != before && now->isVisible()) {
      // Stopped before the action runs, since an action with an event loop of its own would let
      // the timer fire again.
      timer->stop();
      timer->deleteLater();
      action(now);
    } else if (started->elapsed() > 2000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

}  // namespace balnex::shell::testing
