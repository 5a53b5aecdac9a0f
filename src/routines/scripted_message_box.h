// scripted_message_box: the message box of tests, in every layer.
//
// Answers questions from a script given in advance and records everything
// the user would have seen, so a test can assert the exact texts, titles,
// icons and buttons. A box with only an OK button has one possible answer:
// it is answered OK without taking an answer from the script. Every other
// box takes the next scripted answer; none left, or an answer that is not
// one of the box's buttons, is a fault of the test and throws
// std::logic_error naming the message text.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "routines/message_box.h"

namespace balnex {

struct notice_record {
  std::string text;
  int seconds = 0;
};

class scripted_message_box : public message_box {
 public:
  scripted_message_box() = default;
  scripted_message_box(std::initializer_list<mb_answer> answers);
  explicit scripted_message_box(std::vector<mb_answer> answers);

  mb_answer show(const message& m) override;
  void notice(const std::string& text, int seconds) override;

  void add_answer(mb_answer answer) { answers_.push_back(answer); }
  std::size_t answers_left() const { return answers_.size(); }

  // Every message shown, in order, and the texts alone for short asserts.
  const std::vector<message>& messages() const { return messages_; }
  std::vector<std::string> texts() const;
  const std::vector<notice_record>& notices() const { return notices_; }
  void clear_records();

 private:
  std::deque<mb_answer> answers_;
  std::vector<message> messages_;
  std::vector<notice_record> notices_;
};

}  // namespace balnex
