// menu_model: which menu buttons are shown and enabled, the arrow-key walk
// `tovabblep` and the hot-letter rule. Qt-free; the menu window asks it
// and moves the focus or runs a button as it answers.
//
// A button is available when it is shown and enabled; only available
// buttons take the focus or answer their letter. Before apply() is first
// called (during the opening animation) no button is shown.
//
// Hot letters: a key from "0" to "z", or one of "Á", "á", "É", "é", is
// compared with the buttons' letters, capitals and small letters alike.
// A letter that one available button carries activates it. Three letters
// are carried by two buttons (X, J, F): such a letter only moves the focus,
// to the first available one in menu order, or, when the focus is on one
// of them already, to the next one after it; Enter then activates it. So
// one key press never closes the menu or opens a form the user did not
// point at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/menu_layout.h"

namespace balnex::shell {

struct menu_conditions {
  bool archive = false;         // arhivev is not empty
  bool ejelent_folder = false;  // the e-report client's folder exists
  bool developer_mode = false;  // j_fejl
};

struct letter_result {
  enum class kind { none, activate, focus };
  kind what = kind::none;
  std::string button;
};

class menu_model {
 public:
  menu_model();

  // The refresh rule: every button shown and enabled, except that the
  // e-report button is shown only with its folder, the installation only in
  // developer mode (and enabled only then), and backup and restore are
  // disabled while an archive year is set.
  void apply(const menu_conditions& conditions);
  // One button's state, for a form that shows or hides a button itself.
  void set_state(std::string_view name, bool shown, bool enabled);

  bool exists(std::string_view name) const { return find_menu_button(name) != nullptr; }
  bool shown(std::string_view name) const;
  bool enabled(std::string_view name) const;
  bool available(std::string_view name) const { return shown(name) && enabled(name); }

  // The walk from `start` towards `target` in direction d: the name of the
  // button that takes the focus, or nullopt when the focus stays. Passes
  // over buttons that are not available along their own links; coming back
  // round to a `start` that is not available itself gives the exit button;
  // a ring of unavailable buttons that never comes back to `start` ends the
  // walk with the focus staying.
  std::optional<std::string> tovabblep(std::string_view start, std::string_view target,
                                       menu_direction d) const;
  // The walk from `start` to its own neighbour in direction d.
  std::optional<std::string> walk(std::string_view start, menu_direction d) const;

  static bool is_hot_key(char32_t key);
  letter_result letter(char32_t key, std::string_view focused) const;

 private:
  struct state {
    bool shown = false;
    bool enabled = false;
  };
  std::unordered_map<std::string_view, state> states_;
};

}  // namespace balnex::shell
