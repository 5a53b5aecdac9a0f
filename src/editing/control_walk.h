// control_walk: the controller's walk over a form's input controls, which
// records their enabled state and locks them when the controller starts,
// unlocks each to its recorded state when an edit begins, and locks them
// all when it ends.
//
// What is visited, in the order of the form's widget tree:
//  - text boxes (QLineEdit and the kit's boxes), edit boxes (QTextEdit,
//    QPlainTextEdit), command buttons, check boxes and option buttons
//    (QAbstractButton), combo boxes, spinners (QAbstractSpinBox) and list
//    boxes (QListView): recorded and changed themselves, never entered;
//  - a widget marked as a button group (mark_button_group): each of its
//    own buttons in order;
//  - page frames (QTabWidget, QStackedWidget): the controls of each page,
//    page by page, by these same rules.
// Everything else (labels, pictures, grids, plain containers such as
// QWidget, QFrame or QGroupBox, and what they hold) is neither visited nor
// changed: grids stay usable while the form browses. The controller's own
// widget is skipped, and so is every separate window.
//
// A locked control shows its text in black rather than in faded grey, so
// a record being browsed stays readable; a list box is grey while locked
// and white once unlocked. The controls are found once, when the state is
// recorded; the later walks visit exactly those, in the same order.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "editing/enabled_states.h"

namespace balnex::editing {

// Makes the widget's buttons count as one command or option group.
void mark_button_group(QWidget* group);

class control_walk {
 public:
  // `form` is the window walked; `controller` is skipped.
  control_walk(QWidget* form, const QWidget* controller) : form_(form), controller_(controller) {}

  // aaaa_save_enabled_properity: appends "I" or "N" per control, disables it.
  void record_and_lock(enabled_states& out);
  // aaaa_restore_enabled_properity: each control takes the next state read.
  void unlock(enabled_states& in);
  // aaaa_disabled_enabled_properity: disables every control.
  void lock();

  // The controls the walk visits, in order (found on the first record).
  const std::vector<QPointer<QWidget>>& controls() const { return controls_; }

 private:
  void collect(QWidget* parent);

  QWidget* form_;
  const QWidget* controller_;
  std::vector<QPointer<QWidget>> controls_;
};

}  // namespace balnex::editing
