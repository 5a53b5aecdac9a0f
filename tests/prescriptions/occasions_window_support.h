// occasions_window_support: what the occasions and search window tests
// add to the shell's window-test helpers: a form context over the
// prescription company's open tables, and clicks at a point of a widget
// (a grid cell, a header section).
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

#include "platform/clock.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "shell/shell_test_support.h"
#include "store/cursor/work_area.h"

namespace balnex::prescriptions::testing {

using shell::testing::click_in_window;
using shell::testing::on_next_modal;
using shell::testing::save_screenshot;
using shell::testing::show_and_wait;

struct window_context {
  explicit window_context(store::work_areas& areas) : ctx{env, mb, clock, &areas} {}
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{*Date::from_ymd(2024, 10, 25), {10, 30, 0}};
  shell::form_context ctx;
};

inline void click_at(QWidget* widget, QPoint at) {
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
}

inline void double_click_at(QWidget* widget, QPoint at) {
  QWidget* top = widget->window();
  QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
}

}  // namespace balnex::prescriptions::testing
