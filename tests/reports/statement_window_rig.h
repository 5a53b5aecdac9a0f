// statement_window_rig: what the statements' window tests share: the code
// folder with its tables, a test environment whose spreadsheet folder is
// in it, a scripted message box, a fixed clock and the folder picker's
// double, bound into one form context; and the handling of the windows
// they open over themselves. Header only.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <QTest>

#include "editing/window_support.h"
#include "platform/clock.h"
#include "platform/recording_folder_picker.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"
#include "statement_fixture.h"

namespace balnex::reports::testing {

struct window_rig {
  window_rig() {
    std::filesystem::create_directory(f.program / "excel");
    env.excel_path = (f.program / "excel").string() + "/";
  }

  statement_fixture f;
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{ymd(2024, 10, 25), {10, 30, 0}};
  shell::form_context ctx{env, mb, clock, f.areas.get()};
  platform::recording_folder_picker picker;
};

inline QWidget* focused() { return QApplication::focusWidget(); }

// Runs `act` on the modal window that opens next.
inline void on_next_window(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    QVERIFY(w != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    act(w);
  });
}


// Types over a box's text as the user does and leaves it with a key.
inline void type_and_leave(QLineEdit* box, const QString& text, int key = Qt::Key_Return) {
  box->setFocus();
  box->selectAll();
  editing::testing::type_chars(box, text);
  QTest::keyClick(box, static_cast<Qt::Key>(key));
}

}  // namespace balnex::reports::testing
