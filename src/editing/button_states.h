// button_states: which of the twelve controller buttons are enabled, and
// the twelve-character "I"/"N" string that New remembers them by.
//
// The string lists the buttons in this order: top, previous, next, last,
// find, new, modify, delete, print, exit, save, undo ("I" enabled, "N"
// disabled). The controller keeps one of these and shows it through its
// view. Qt-free.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "editing/buttons.h"

namespace balnex::editing {

class button_states {
 public:
  bool enabled(button b) const { return on_[index_of(b)]; }
  void set(button b, bool enabled) { on_[index_of(b)] = enabled; }
  void set_all(bool enabled) { on_.fill(enabled); }

  std::string state_string() const;
  // Reads a string made by state_string(); a character other than "I"
  // means disabled, and buttons past the end of a short string are
  // disabled.
  static button_states from_state_string(std::string_view text);

  friend bool operator==(const button_states&, const button_states&) = default;

 private:
  std::array<bool, button_count> on_{};
};

// The order of the buttons in the state string.
inline constexpr std::array<button, button_count> state_string_order = {
    button::top,    button::prev,          button::next,  button::last,
    button::find,   button::new_record,    button::modify, button::delete_record,
    button::print,  button::cancel,        button::save,  button::undo};

}  // namespace balnex::editing
