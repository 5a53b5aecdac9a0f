// box_recheck: the blocking checks of a form's boxes run again before the
// form writes its record.
//
// A box checks its value when the user leaves it, but a check may read
// another box's value, and a box the user never entered was never checked:
// a consumer price lowered after the TB price was checked would otherwise
// be saved under a TB price above it. So every way a form writes (the
// controller's Save, whatever button, key or move leads to it) first calls
// recheck_boxes() on the form, and writes nothing when it answers false.
//
// Each of the kit's boxes (text, number, date, drop-down, check box) is a
// rechecked_box. A box whose shown value has not been stored yet (typed,
// then Save by a key) is left as the user would leave it: checks, store,
// warnings. Any other box runs its blocking checks on the value it shows,
// without storing it or showing its warnings a second time.
#pragma once

class QWidget;

namespace balnex::shell {

class rechecked_box {
 public:
  virtual ~rechecked_box() = default;
  // False when a blocking check refuses the value (the check has shown
  // its own message, if it has one).
  virtual bool check_again() = 0;
};

// The box holding the focus first (the write's press leaves it), then every
// enabled, shown box of `form` in box order (the focus chain). The first
// box that refuses gets the focus and the walk stops there: false.
[[nodiscard]] bool recheck_boxes(QWidget* form);

}  // namespace balnex::shell
