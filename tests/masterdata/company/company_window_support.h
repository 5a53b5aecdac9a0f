// What the company window tests share: the code folder fixture with a
// company, the settings table and a scripted message box bound into a
// form context, and screenshots. Header only.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "company_fixture.h"
#include "platform/clock.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "support/screenshots.h"

namespace balnex::masterdata::testing {

struct window_rig {
  window_rig() {
    f.add_company();
    f.with_table((f.program / "balnex").string(), [&](store::cursor& c) {
      c.append_blank();
      c.replace_text("aktdir", (f.program / "D123456").string());
      c.replace_date("tb400dat", ymd(2024, 6, 16));
    });
    env.fokonyvtar = f.program.string();
    env.evan = true;
    env.ejelent_folder = true;
  }

  code_folder_fixture f;
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{ymd(2024, 10, 25), {10, 30, 0}};
  shell::form_context ctx{env, mb, clock, f.areas.get()};
};

using balnex::testing::save_screenshot;

inline bool show_and_wait(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowExposed(window);
}

}  // namespace balnex::masterdata::testing
