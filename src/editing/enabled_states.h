// enabled_states: the recorded enabled state of a form's input controls,
// one character per control in walk order ("I" was enabled, "N" was not),
// with the 1-based read position that unlocking moves along it.
//
// The controller owns one (saved_enabled_properity); the walk over the
// form's controls appends to it once, when the controller starts, and
// reads it back each time an edit begins. Qt-free.
#pragma once

#include <cstddef>
#include <string>

namespace balnex::editing {

class enabled_states {
 public:
  void clear() {
    text_.clear();
    pointer_ = 1;
  }
  void append(bool enabled) { text_ += enabled ? 'I' : 'N'; }

  // Back to the first control (aaaa_pointer_enabled_properity = 1).
  void rewind() { pointer_ = 1; }
  // The state of the control at the read position, then moves on. Any
  // character but "I", and a position past the end, mean disabled.
  bool next() {
    const bool on = pointer_ <= text_.size() && text_[pointer_ - 1] == 'I';
    ++pointer_;
    return on;
  }

  const std::string& text() const { return text_; }
  std::size_t pointer() const { return pointer_; }

 private:
  std::string text_;
  std::size_t pointer_ = 1;
};

}  // namespace balnex::editing
