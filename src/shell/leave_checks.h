// leave_checks<T>: the checks a box runs when the user leaves it.
//
// A blocking check returns false to keep the focus in the box; it shows
// its own message. A warning check shows its message when it has one and
// the focus moves on all the same. Blocking checks run first, in the order
// added, and the first that fails stops the leave; warnings run after the
// value has been stored. Qt-free.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace balnex::shell {

template <class T>
class leave_checks {
 public:
  using blocking_check = std::function<bool(const T&)>;
  using warning_check = std::function<void(const T&)>;

  void add_blocking(blocking_check check) { blocking_.push_back(std::move(check)); }
  void add_warning(warning_check check) { warnings_.push_back(std::move(check)); }

  [[nodiscard]] bool passes_blocking(const T& value) const {
    for (const auto& check : blocking_)
      if (!check(value)) return false;
    return true;
  }
  void run_warnings(const T& value) const {
    for (const auto& check : warnings_) check(value);
  }

 private:
  std::vector<blocking_check> blocking_;
  std::vector<warning_check> warnings_;
};

}  // namespace balnex::shell
