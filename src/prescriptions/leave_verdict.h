// leave_verdict: what a box of the prescription form answers when the user
// leaves it: the focus goes on (pass), goes on after a message (warn), or
// stays until the value is corrected (block), with the message to show.
//
// The form's checks below the window return one of these; the window shows
// the message through the message-box service (show_verdict) and moves the
// focus or keeps it. A rule that must show something in the middle of its
// work takes the message box itself instead. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "routines/message_box.h"

namespace balnex::prescriptions {

enum class verdict { pass, warn, block };

struct leave_verdict {
  verdict kind = verdict::pass;
  message shown;  // what the user sees; unused for pass

  static leave_verdict pass() { return {}; }
  static leave_verdict warn(message m) { return {verdict::warn, std::move(m)}; }
  static leave_verdict block(message m) { return {verdict::block, std::move(m)}; }
  bool may_leave() const { return kind != verdict::block; }
  friend bool operator==(const leave_verdict& a, const leave_verdict& b) {
    return a.kind == b.kind && (a.kind == verdict::pass ||
                                (a.shown.text == b.shown.text && a.shown.title == b.shown.title &&
                                 a.shown.icon == b.shown.icon));
  }
};

// Shows the verdict's message (nothing for pass) and answers may_leave().
bool show_verdict(message_box& mb, const leave_verdict& v);

// The form's two kinds of message with an OK button.
inline message exclamation(std::string_view text, std::string_view title = {}) {
  return {.text = std::string(text), .title = std::string(title), .icon = mb_icon::exclamation};
}
inline message stop_message(std::string_view text, std::string_view title = {}) {
  return {.text = std::string(text), .title = std::string(title), .icon = mb_icon::stop};
}

}  // namespace balnex::prescriptions
