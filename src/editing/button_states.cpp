/*
 * Turns the button states into text and back, both ways walking state_string_order, so a position
 * means the same button in each.
 */
#include "editing/button_states.h"

namespace balnex::editing {

std::string button_states::state_string() const {
  std::string text;
  text.reserve(button_count);
  for (button b : state_string_order) text += enabled(b) ? 'I' : 'N';
  return text;
}

button_states button_states::from_state_string(std::string_view text) {
  button_states states;
  // "NI" enables prev alone.
  for (std::size_t i = 0; i < state_string_order.size(); ++i)
    states.set(state_string_order[i], i < text.size() && text[i] == 'I');
  return states;
}

}  // namespace balnex::editing
