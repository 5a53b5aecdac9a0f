// control_look: how the controller's walk colours the controls it locks:
// black text when disabled, and the background of list boxes.
//
// The colours go into the control's own style sheet, added to whatever
// the form put there, so they win over the window's look (which fades a
// disabled box's text) without undoing the form's own settings.
#pragma once

class QWidget;

namespace balnex::editing {

enum class list_shade {
  locked,   // grey, red, green and blue 192
  unlocked  // white
};

void show_disabled_text_black(QWidget* control);
void set_list_background(QWidget* list_box, list_shade shade);

}  // namespace balnex::editing
