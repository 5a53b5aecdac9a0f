// drop_down: a drop-down list that shows one column and stores another
// (shows "Normatív", stores "1"), bound to the stored text.
//
// The user picks with the mouse, the arrows or the first letters; Enter
// and Tab leave it. On leave the blocking checks run with the stored value
// of the item shown, the binding takes it and the warnings run. A stored
// value that no item has shows no item, and value() is then "".
#pragma once

#include <QComboBox>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/binding.h"
#include "shell/box_recheck.h"
#include "shell/leave_checks.h"

namespace balnex::shell {

class drop_down : public QComboBox, public rechecked_box {
  Q_OBJECT

 public:
  struct item {
    std::string shown;
    std::string stored;
  };

  explicit drop_down(QWidget* parent = nullptr);

  void set_items(const std::vector<item>& items);
  void bind(std::unique_ptr<binding<std::string>> b);
  void add_blocking_check(leave_checks<std::string>::blocking_check check) {
    checks_.add_blocking(std::move(check));
  }
  void add_warning_check(leave_checks<std::string>::warning_check check) {
    checks_.add_warning(std::move(check));
  }

  std::string value() const;
  void set_value(const std::string& stored);
  void refresh();
  bool leave();
  // Leaves the list when the user picked an item since it last showed the
  // stored value; otherwise runs the blocking checks on the value shown (a
  // stored value that no item has is not replaced by a Save).
  bool check_again() override { return picked_ ? leave() : checks_.passes_blocking(value()); }

 signals:
  void left();

 private:
  std::unique_ptr<binding<std::string>> binding_;
  leave_checks<std::string> checks_;
  bool picked_ = false;
};

}  // namespace balnex::shell
