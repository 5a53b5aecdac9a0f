// first_focus: where the focus goes when an edit begins (aaaa_settaborder):
// to the first control in the form's tab order that stands directly on
// the form, is shown and enabled, takes the focus by Tab, and is no label,
// picture, container, page frame or button group, nor the controller.
// With no such control the focus stays where it is.
#pragma once

class QWidget;

namespace balnex::editing {

// Returns the control that got the focus, or nullptr.
QWidget* give_first_focus(QWidget* form, const QWidget* controller);

}  // namespace balnex::editing
