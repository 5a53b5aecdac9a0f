// occasions_window_support: what the occasions and search window tests
// share: a context over a prescription company, showing a window
// offscreen, clicks through the window, a nested modal driven from a
// timer, and screenshots.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "store/cursor/work_area.h"

namespace balnex::prescriptions::testing {

struct window_context {
  explicit window_context(store::work_areas& areas) : ctx{env, mb, clock, &areas} {}
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  shell::form_context ctx;
};

inline bool show_and_wait(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowExposed(window);
}

inline void click_in_window(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                            QPoint at = {-1, -1}) {
  QWidget* top = widget->window();
  const QPoint local = at.x() < 0 ? widget->rect().center() : at;
  QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, widget->mapTo(top, local));
}

inline void double_click_in_window(QWidget* widget, QPoint at) {
  QWidget* top = widget->window();
  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
}

// BALNEX_SCREENSHOTS/<name>.png; empty when it could not be written.
inline QString save_screenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(BALNEX_SCREENSHOTS);
  if (!QDir().mkpath(folder)) return {};
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  return widget->grab().save(path) ? path : QString();
}

// Runs `action` on the modal window that opens next, polling for up to
// two seconds.
inline void on_next_modal(std::function<void(QWidget*)> action) {
  QWidget* before = QApplication::activeModalWidget();
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, before, started, action] {
    QWidget* now = QApplication::activeModalWidget();
    if (now != nullptr && now != before && now->isVisible()) {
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

}  // namespace balnex::prescriptions::testing
