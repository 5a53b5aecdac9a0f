// number_box: an entry for a number of an N field, bound to a Decimal,
// with a numeric mask such as "9,999,999.99".
//
// The number shows right-aligned with a decimal comma and, when the mask
// groups, a blank between thousands; while the box has the focus it shows
// without grouping. Typing is limited to what the mask can hold. On leave
// the blocking checks run with the number, the binding takes it, the
// warnings run and the number shows in its screen form again.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "routines/decimal.h"
#include "shell/binding.h"
#include "shell/leave_checks.h"
#include "shell/number_format.h"
#include "shell/text_entry.h"

namespace balnex::shell {

class number_box : public text_entry {
  Q_OBJECT

 public:
  explicit number_box(std::string_view mask, QWidget* parent = nullptr);

  void bind(std::unique_ptr<binding<Decimal>> b);
  void add_blocking_check(leave_checks<Decimal>::blocking_check check) {
    checks_.add_blocking(std::move(check));
  }
  void add_warning_check(leave_checks<Decimal>::warning_check check) {
    checks_.add_warning(std::move(check));
  }

  std::optional<Decimal> value() const { return format_.parse(shown_text()); }
  void set_value(Decimal v);
  void refresh();
  bool leave() override;

 protected:
  bool passes_checks() const override { return checks_.passes_blocking(value().value_or(Decimal{})); }
  void focusInEvent(QFocusEvent* event) override;

 private:
  number_format format_;
  std::unique_ptr<binding<Decimal>> binding_;
  leave_checks<Decimal> checks_;
};

}  // namespace balnex::shell
