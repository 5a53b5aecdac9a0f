// window_support: what the controller's window tests share: a context of
// test environment, scripted message box and fixed clock, showing a
// window on the offscreen screen, and screenshots.
#pragma once

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "editing/unigomb.h"
#include "platform/clock.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "support/screenshots.h"

namespace balnex::editing::testing {

struct test_context {
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  shell::form_context ctx{env, mb, clock};
};

inline bool show_and_wait(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowExposed(window);
}

using balnex::testing::save_screenshot;

// The twelve enabled states as the button-state string orders them.
inline QString enabled_buttons(unigomb& g) {
  QString s;
  for (button b : state_string_order) s += g.gomb(b)->isEnabled() ? QLatin1Char('I') : QLatin1Char('N');
  return s;
}

inline QWidget* focused() { return QApplication::focusWidget(); }

}  // namespace balnex::editing::testing

namespace balnex::editing::testing {

// A click as the user makes it: through the window, so that the focus
// moves and the boxes' leave checks see the press.
inline void click_in_window(QWidget* widget) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, widget->rect().center());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

inline void press(unigomb& g, button b) { click_in_window(g.gomb(b)); }

// Types text as key presses carrying each character, also those (ő, ű)
// that QTest's key clicks refuse.
inline void type_chars(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &up);
  }
}

}  // namespace balnex::editing::testing
