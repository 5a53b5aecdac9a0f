// The main menu's buttons: names, captions, hot letters, groups, faces and
// neighbour links, in menu order (group by group, top to bottom, the exit
// button last).
//
// This table is the one place that says what the menu holds; the menu
// window builds its buttons from it and the walk and letter rules read
// their links from it. A caption of two lines holds them joined by "|".
// A neighbour that is empty or names no button means "no neighbour".
// Qt-free.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace balnex::shell {

enum class menu_face { blue, red };
enum class menu_direction { up, down, left, right };

struct menu_button_def {
  std::string_view name;                // also the name of the form it opens
  std::string_view tag;                 // caption, "first line|second line"
  std::string_view betu;                // hot letter, UTF-8, one character
  int group;                            // index into menu_group_captions(); -1: the exit button
  std::string_view fel, le, bal, jobb;  // neighbours up, down, left, right
  menu_face face;
  std::string_view tooltip;
};

std::span<const menu_button_def> menu_buttons();
std::span<const std::string_view> menu_group_captions();
// nullptr when no button has that name.
const menu_button_def* find_menu_button(std::string_view name);
std::string_view neighbour(const menu_button_def& button, menu_direction d);

inline constexpr std::string_view exit_button_name = "kilep";

}  // namespace balnex::shell
