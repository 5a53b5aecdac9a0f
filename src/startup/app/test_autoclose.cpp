/*
 * Lets the program run without a user: messages are answered with their default button and dialogs
 * are rejected soon after they show, with a line on standard error for each. Environment variables
 * switch this on, can ask for one deliberate error and can set the day's date.
 */
#include "startup/app/test_autoclose.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "routines/program_error.h"

namespace balnex::app {
namespace {

// Only the exact value "1" counts; "true" or "0" is the same as unset.
bool variable_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

// Keeps a message of several lines on one output line.
std::string visible_line_ends(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

mb_answer default_answer(const message& m) {
  // Any value other than 2 picks the first button.
  const bool second = m.default_button == 2;
  switch (m.buttons) {
    case mb_buttons::ok:
      return mb_answer::ok;
    case mb_buttons::ok_cancel:
      return second ? mb_answer::cancel : mb_answer::ok;
    case mb_buttons::yes_no:
      return second ? mb_answer::no : mb_answer::yes;
  }
  return mb_answer::ok;
}

}  // namespace

bool autoclose_requested() { return variable_set("BALNEX_TEST_AUTOCLOSE"); }
bool fault_requested() { return variable_set("BALNEX_TEST_FAULT"); }

// An unset variable gives nullopt, but one that holds no readable date throws, so a mistyped date
// cannot pass for an unset one.
std::optional<Date> test_today() {
  const char* value = std::getenv("BALNEX_TEST_TODAY");
  if (value == nullptr) return std::nullopt;
  const std::optional<Date> date = Date::parse_text(value);
  if (!date || date->empty())
    throw std::invalid_argument(std::string("BALNEX_TEST_TODAY is not a date (yyyy.mm.dd): ") +
                                value);
  return date;
}

mb_answer autoclose_message_box::show(const message& m) {
  std::fprintf(stderr, "[message] %s | %s\n", m.title.c_str(), visible_line_ends(m.text).c_str());
  std::fflush(stderr);
  return default_answer(m);
}

void autoclose_message_box::notice(const std::string& text, int) {
  std::fprintf(stderr, "[notice] %s\n", text.c_str());
}

// Returns false on every path, so the dialog still gets its event.
bool autoclose_filter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (dialog == nullptr || !dialog->isWindow()) return false;
  std::fprintf(stderr, "[window] %s | %s\n", dialog->objectName().toStdString().c_str(),
               dialog->windowTitle().toStdString().c_str());
  std::fflush(stderr);
  // Turns null if the dialog is destroyed before the timer fires.
  QPointer<QDialog> target(dialog);
  if (fault_ && dialog->objectName() == QStringLiteral("main_menu")) {
    // Cleared first, so the error is raised once and a main menu shown later is closed like other
    // dialogs.
    fault_ = false;
    // The zero timer raises the error in a later event delivery, as a failing handler would, and
    // not inside this filter.
    QTimer::singleShot(0, dialog,
                       [] { throw program_error(9999, "teszt hiba", "BALNEX_TEST_FAULT"); });
    return false;
  }
  // Waits for the event loop, since the dialog is still being shown here and a modal one has yet
  // to start its own loop.
  QTimer::singleShot(0, dialog, [target] {
    if (target) target->done(QDialog::Rejected);
  });
  return false;
}

}  // namespace balnex::app
