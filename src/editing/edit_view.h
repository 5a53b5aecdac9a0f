// edit_view: what the controller needs from the screen: its twelve
// buttons, the focus, the Esc key, the form's refresh, the walk over the
// form's input controls and the checks of its boxes before a Save.
//
// The unigomb widget implements it on Qt; tests of the rules implement it
// with a recording double. Qt-free.
#pragma once

#include "editing/button_states.h"
#include "editing/buttons.h"
#include "editing/enabled_states.h"

namespace balnex::editing {

class edit_view {
 public:
  virtual ~edit_view() = default;

  virtual void show_buttons(const button_states& states) = 0;
  virtual void focus_button(button b) = 0;
  // The button that Esc presses from now on.
  virtual void set_escape_button(button b) = 0;
  // Shows the current record in every bound control of the form.
  virtual void refresh_form() = 0;

  // The walk over the form's input controls, always in the same order:
  // appends each control's enabled state and disables it; enables each
  // control that reads "I" at the next read position and disables the
  // others; disables each control.
  virtual void record_and_lock_controls(enabled_states& out) = 0;
  virtual void unlock_controls(enabled_states& in) = 0;
  virtual void lock_controls() = 0;
  // Gives the focus to the form's first enabled top-level control.
  virtual void first_focus() = 0;
  // Runs the blocking checks of every box of the form again, in box order
  // (shell/box_recheck.h); false, with the focus on the first box that
  // refuses, when one does.
  virtual bool recheck_boxes() = 0;

  virtual void close_form() = 0;
};

}  // namespace balnex::editing
