// The message-box service: every message and question the program shows.
//
// Rules and routines below the windows call this interface; the UI kit
// implements it with real dialogs, tests with scripted_message_box. Texts
// are UTF-8 and are shown exactly as given (line ends included).
#pragma once

#include <string>

namespace balnex {

enum class mb_icon { none, stop, exclamation, question, information };
enum class mb_buttons { ok, ok_cancel, yes_no };
enum class mb_answer { ok, cancel, yes, no };

struct message {
  std::string text;
  std::string title;
  mb_icon icon = mb_icon::none;
  mb_buttons buttons = mb_buttons::ok;
  int default_button = 1;  // 1 the first button, 2 the second (No, Cancel)
};

class message_box {
 public:
  virtual ~message_box() = default;
  // Shows the message modally and returns the button chosen. Closing the
  // box without a button counts as Cancel (or No for Yes/No).
  virtual mb_answer show(const message& m) = 0;
  // A short notice that closes by itself after `seconds` (a wait window).
  virtual void notice(const std::string& text, int seconds) = 0;
};

}  // namespace balnex
