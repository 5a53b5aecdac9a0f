/*
 * Keeps a shown and an enabled flag per button and answers arrow and letter keys from them and the
 * layout table. apply() sets all flags afresh, so anything set_state() changed lasts only until
 * the next call. The queries change nothing; the caller moves the focus or runs the button.
 */
#include "shell/menu_model.h"

#include <set>
#include <vector>

#include "shell/letter_case.h"

namespace balnex::shell {

menu_model::menu_model() {
  for (const menu_button_def& b : menu_buttons()) states_[b.name] = {};
}

void menu_model::apply(const menu_conditions& c) {
  for (auto& [name, s] : states_) {
    s.shown = true;
    s.enabled = true;
  }
  states_["jelent"].shown = c.ejelent_folder;
  states_["install"].shown = c.developer_mode;
  states_["install"].enabled = c.developer_mode;
  states_["mentes"].enabled = !c.archive;
  states_["vissza"].enabled = !c.archive;
}

void menu_model::set_state(std::string_view name, bool shown, bool enabled) {
  const menu_button_def* b = find_menu_button(name);
  // An unknown name is dropped here, so the map keeps only keys that view the table's own names.
  if (b == nullptr) return;
  states_[b->name] = {shown, enabled};
}

bool menu_model::shown(std::string_view name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.shown;
}

bool menu_model::enabled(std::string_view name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second.enabled;
}

std::optional<std::string> menu_model::tovabblep(std::string_view start, std::string_view target,
                                                 menu_direction d) const {
  // Unavailable buttons already passed; meeting one again means a closed ring, which would
  // otherwise loop forever.
  std::set<std::string_view> passed;
  while (true) {
    const menu_button_def* b = find_menu_button(target);
    if (b == nullptr) return std::nullopt;
    if (available(b->name)) return std::string(b->name);
    if (b->name == start) return std::string(exit_button_name);
    if (!passed.insert(b->name).second) return std::nullopt;
    // Steps on in the same direction: with jelent hidden, down from tbelszam tries jelent and
    // lands on tblemez.
    target = neighbour(*b, d);
  }
}

std::optional<std::string> menu_model::walk(std::string_view start, menu_direction d) const {
  const menu_button_def* b = find_menu_button(start);
  if (b == nullptr) return std::nullopt;
  return tovabblep(start, neighbour(*b, d), d);
}

bool menu_model::is_hot_key(char32_t key) {
  return (key >= 48 && key <= 122) || key == 193 || key == 225 || key == 201 || key == 233;
}

letter_result menu_model::letter(char32_t key, std::string_view focused) const {
  if (!is_hot_key(key)) return {};
  const char32_t wanted = to_upper(key);
  std::vector<std::string_view> carriers;
  for (const menu_button_def& b : menu_buttons()) {
    const std::u32string letter = to_u32(b.betu);
    // Only available buttons count, so a shared letter activates at once when just one of its
    // carriers is available.
    if (letter.size() == 1 && to_upper(letter[0]) == wanted && available(b.name))
      carriers.push_back(b.name);
  }
  if (carriers.empty()) return {};
  if (carriers.size() == 1) return {letter_result::kind::activate, std::string(carriers[0])};
  // With X on indexel and kilep, focus on kilep gives (1 + 1) % 2 = 0 and returns to indexel.
  for (std::size_t i = 0; i < carriers.size(); ++i)
    if (carriers[i] == focused)
      return {letter_result::kind::focus, std::string(carriers[(i + 1) % carriers.size()])};
  return {letter_result::kind::focus, std::string(carriers[0])};
}

}  // namespace balnex::shell
