// The test hooks of the program, switched on by environment variables, so
// that a test can run the real program offscreen without anyone at the
// keyboard:
//
//   BALNEX_TEST_AUTOCLOSE=1  every message box is answered with its default
//                            button and every dialog (forms, the main menu)
//                            closes as soon as it is shown; each message
//                            and each window shown is written to standard
//                            error, one line each: "[message] TITLE | TEXT"
//                            (line ends written as \n and \r) and
//                            "[window] OBJECT NAME | CAPTION".
//   BALNEX_TEST_FAULT=1      when the main menu is shown, a timer event
//                            throws, to show that an error in an event
//                            handler ends in ERRHAND.
//   BALNEX_TEST_TODAY=yyyy.mm.dd
//                            the program's today is that date (the time
//                            of day runs as usual), so that a test typing
//                            into the real program knows every date the
//                            program proposes; a value that is no date
//                            stops the program before it starts.
//
// Without the variables nothing here takes effect.
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "routines/date.h"

#include "routines/message_box.h"

namespace balnex::app {

bool autoclose_requested();
bool fault_requested();

// The date of BALNEX_TEST_TODAY: nothing when the variable is not set;
// throws std::invalid_argument when it holds no date.
std::optional<Date> test_today();

// The message box of an autoclose run.
class autoclose_message_box final : public message_box {
 public:
  mb_answer show(const message& m) override;
  void notice(const std::string& text, int seconds) override;
};

// Closes dialogs as they are shown (and, with the fault hook, throws once
// the main menu is shown). Install it on the application.
class autoclose_filter final : public QObject {
 public:
  explicit autoclose_filter(bool fault) : fault_(fault) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool fault_;
};

}  // namespace balnex::app
