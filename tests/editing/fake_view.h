// fake_view: an edit_view that keeps what the screen would show: the
// buttons, the focus, the Esc button, and a row of input controls, some
// of them built disabled, that the controller's walk records and locks.
#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include "call_log.h"
#include "editing/edit_view.h"

namespace balnex::editing::testing {

class fake_view final : public edit_view {
 public:
  // One control per entry; false: built disabled.
  fake_view(call_log& log, std::vector<bool> built_enabled)
      : controls(std::move(built_enabled)), log_(log) {}

  std::vector<bool> controls;  // enabled now
  button_states shown;
  std::optional<button> focus;
  button escape = button::top;  // none set yet
  int refreshes = 0;
  bool closed = false;
  bool boxes_pass = true;  // what recheck_boxes() answers

  void show_buttons(const button_states& states) override { shown = states; }
  void focus_button(button b) override {
    if (!shown.enabled(b)) throw std::logic_error("focus on a disabled button");
    focus = b;
  }
  void set_escape_button(button b) override { escape = b; }
  void refresh_form() override {
    log_.add("refresh");
    ++refreshes;
  }
  void record_and_lock_controls(enabled_states& out) override {
    log_.add("record controls");
    for (std::size_t i = 0; i < controls.size(); ++i) {
      out.append(controls[i]);
      controls[i] = false;
    }
  }
  void unlock_controls(enabled_states& in) override {
    log_.add("unlock controls");
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i] = in.next();
  }
  void lock_controls() override {
    log_.add("lock controls");
    controls.assign(controls.size(), false);
  }
  void first_focus() override { log_.add("first focus"); }
  bool recheck_boxes() override {
    log_.add("recheck boxes");
    return boxes_pass;
  }
  void close_form() override {
    log_.add("close");
    closed = true;
  }

 private:
  call_log& log_;
};

}  // namespace balnex::editing::testing
