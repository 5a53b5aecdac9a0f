// line_box: a text entry bound to a text value (UTF-8).
//
// Shows the bound value on refresh(); on leave runs the blocking checks
// with the value typed, stores it in the binding when they pass, then runs
// the warnings. The value is the text without trailing blanks (and "" for
// a mask with nothing typed). Without a binding the box keeps its value
// itself.
#pragma once

#include <memory>
#include <string>

#include "shell/binding.h"
#include "shell/leave_checks.h"
#include "shell/text_entry.h"

namespace balnex::shell {

class line_box : public text_entry {
  Q_OBJECT

 public:
  explicit line_box(QWidget* parent = nullptr);

  void bind(std::unique_ptr<binding<std::string>> b);
  void add_blocking_check(leave_checks<std::string>::blocking_check check) {
    checks_.add_blocking(std::move(check));
  }
  void add_warning_check(leave_checks<std::string>::warning_check check) {
    checks_.add_warning(std::move(check));
  }

  std::string value() const;
  void set_value(const std::string& value) { show_text(value); }
  void refresh();
  bool leave() override;

 protected:
  bool passes_checks() const override { return checks_.passes_blocking(value()); }

 private:
  std::unique_ptr<binding<std::string>> binding_;
  leave_checks<std::string> checks_;
};

}  // namespace balnex::shell
