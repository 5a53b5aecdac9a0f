// buttons: the twelve buttons of the record controller, in their fixed
// order on the form, with the member name and tooltip of each.
//
// The controller, its button-state string and the widget all name a
// button by this enum. Qt-free.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace balnex::editing {

// In the order the buttons stand on the form.
enum class button {
  top,
  prev,
  next,
  last,
  find,
  new_record,
  modify,
  delete_record,
  save,
  undo,
  print,
  cancel  // the exit button
};

inline constexpr std::size_t button_count = 12;

inline constexpr std::array<button, button_count> all_buttons = {
    button::top,           button::prev, button::next, button::last,  button::find,  button::new_record,
    button::modify,        button::delete_record,      button::save,  button::undo,  button::print,
    button::cancel};

constexpr std::size_t index_of(button b) { return static_cast<std::size_t>(b); }

// The member name the forms know the button by ("Gomb_Top").
std::string_view member_name(button b);
// The only text the button shows (UTF-8).
std::string_view tooltip(button b);

}  // namespace balnex::editing
