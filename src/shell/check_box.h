// check_box: a check box bound to a logical value, driven by keys as
// well as the mouse: "1" checks it, "0" clears it, the space bar toggles
// it; Enter, Tab and the arrows leave it. On leave the blocking checks run
// with the state, the binding takes it and the warnings run.
#pragma once

#include <QCheckBox>
#include <memory>

#include "shell/binding.h"
#include "shell/box_recheck.h"
#include "shell/leave_checks.h"

namespace balnex::shell {

class check_box : public QCheckBox, public rechecked_box {
  Q_OBJECT

 public:
  explicit check_box(const QString& caption, QWidget* parent = nullptr);

  void bind(std::unique_ptr<binding<bool>> b);
  void add_blocking_check(leave_checks<bool>::blocking_check check) {
    checks_.add_blocking(std::move(check));
  }
  void add_warning_check(leave_checks<bool>::warning_check check) {
    checks_.add_warning(std::move(check));
  }

  bool value() const { return isChecked(); }
  void set_value(bool on) { setChecked(on); }
  void refresh();
  bool leave();
  // Leaves the box when its state differs from the stored one; otherwise
  // runs the blocking checks on the state.
  bool check_again() override;

 signals:
  void left();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<binding<bool>> binding_;
  leave_checks<bool> checks_;
};

}  // namespace balnex::shell
