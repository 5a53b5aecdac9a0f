/*
 * Stands in for real dialogs by replaying queued answers and recording what was shown. Questions
 * consume the queue from the front, while records only grow until cleared.
 */
#include "routines/scripted_message_box.h"

#include <stdexcept>

namespace balnex {
namespace {

bool fits(mb_answer answer, mb_buttons buttons) {
  switch (buttons) {
    case mb_buttons::ok:
      return answer == mb_answer::ok;
    case mb_buttons::ok_cancel:
      return answer == mb_answer::ok || answer == mb_answer::cancel;
    case mb_buttons::yes_no:
      return answer == mb_answer::yes || answer == mb_answer::no;
  }
  // Reached only by a value outside the enumeration.
  return false;
}

}  // namespace

scripted_message_box::scripted_message_box(std::initializer_list<mb_answer> answers)
    : answers_(answers) {}

scripted_message_box::scripted_message_box(std::vector<mb_answer> answers)
    : answers_(answers.begin(), answers.end()) {}

mb_answer scripted_message_box::show(const message& m) {
  // Recorded before any check, so a message whose answer is missing or wrong still appears in
  // messages().
  messages_.push_back(m);
  if (m.buttons == mb_buttons::ok) return mb_answer::ok;
  if (answers_.empty())
    throw std::logic_error("scripted_message_box: no answer left for \"" + m.text + "\"");
  const mb_answer answer = answers_.front();
  if (!fits(answer, m.buttons))
    throw std::logic_error("scripted_message_box: the scripted answer is not a button of \"" +
                           m.text + "\"");
  // Removed only once it is known to fit, so a mismatched answer stays in the queue and still
  // counts in answers_left().
  answers_.pop_front();
  return answer;
}

void scripted_message_box::notice(const std::string& text, int seconds) {
  notices_.push_back({text, seconds});
}

std::vector<std::string> scripted_message_box::texts() const {
  std::vector<std::string> out;
  out.reserve(messages_.size());
  for (const message& m : messages_) out.push_back(m.text);
  return out;
}

// Leaves the unused answers in place, so a test can clear between steps and continue its script.
void scripted_message_box::clear_records() {
  messages_.clear();
  notices_.clear();
}

}  // namespace balnex
