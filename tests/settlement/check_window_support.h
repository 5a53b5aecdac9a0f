// What the data check and closing window tests share: an environment, a
// scripted message box, a fixed clock and a drive table bound into a form
// context, screenshots, and showing a window offscreen. Header only.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "platform/clock.h"
#include "platform/drive_table.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "support/screenshots.h"

namespace balnex::settlement::check_testing {

struct window_context {
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  platform::drive_table drives;
  shell::form_context ctx{env, mb, clock, nullptr, nullptr, &drives};
};

using balnex::testing::save_screenshot;

inline bool show_and_wait(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowExposed(window);
}

}  // namespace balnex::settlement::check_testing
