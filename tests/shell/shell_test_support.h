// What the shell's window tests share: an environment, a scripted message
// box and a fixed clock bound into one form context, and screenshots.
#pragma once

#include <QString>
#include <functional>

#include "platform/clock.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "support/screenshots.h"

class QWidget;

namespace balnex::shell::testing {

// 2024.10.25 10:30:00 unless a test sets the clock.
struct test_context {
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  form_context ctx{env, mb, clock};
};

Date ymd(int y, int m, int d);

// Saves the widget's picture as <screenshot folder>/<name>.png and returns
// the path; empty when it could not be written.
using balnex::testing::save_screenshot;

// Shows a window and waits until it is on the (offscreen) screen, active.
bool show_and_wait(QWidget* window);

// A mouse click as the user makes it: through the window, so that Qt moves
// the focus and event filters see the press as they would on a screen.
void click_in_window(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);

// Types the text into the widget as key presses carrying each character,
// also those outside Latin-1 (ő, ű) that QTest's key clicks refuse.
void type_chars(QWidget* widget, const QString& text);

// Runs `action` on the modal window that opens next (after the current
// event has led to it), polling for up to two seconds.
void on_next_modal(std::function<void(QWidget*)> action);

}  // namespace balnex::shell::testing
