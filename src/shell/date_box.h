// date_box: a text entry for a date, mask "9999.99.99", bound to a Date.
//
// A right-click opens the calendar picker (today as start, the years
// 2020 to 2050 unless set otherwise, one day) and puts its answer into the
// box: the chosen day, or the empty date after Esc. Leaving the box with a
// text that is no real date shows "Érvénytelen dátum!" and keeps the focus;
// otherwise the blocking checks run with the date, the binding takes it and
// the warnings run.
#pragma once

#include <memory>
#include <optional>

#include "routines/date.h"
#include "shell/binding.h"
#include "shell/form_context.h"
#include "shell/leave_checks.h"
#include "shell/text_entry.h"

namespace balnex::shell {

class date_box : public text_entry {
  Q_OBJECT

 public:
  date_box(form_context& ctx, QWidget* parent = nullptr);

  void bind(std::unique_ptr<binding<Date>> b);
  void add_blocking_check(leave_checks<Date>::blocking_check check) {
    checks_.add_blocking(std::move(check));
  }
  void add_warning_check(leave_checks<Date>::warning_check check) {
    checks_.add_warning(std::move(check));
  }
  void set_calendar_years(int first, int last) {
    first_year_ = first;
    last_year_ = last;
  }

  // nullopt while the text is no real date (nor the empty date).
  std::optional<Date> value() const;
  void set_value(Date d) { show_text(d.to_text()); }
  void refresh();
  bool leave() override;
  // What a right-click does; forms may call it for a key of their own.
  void pick_from_calendar();

 protected:
  bool passes_checks() const override {
    const std::optional<Date> d = value();
    return d && checks_.passes_blocking(*d);
  }
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  form_context& ctx_;
  std::unique_ptr<binding<Date>> binding_;
  leave_checks<Date> checks_;
  int first_year_ = 2020;
  int last_year_ = 2050;
};

}  // namespace balnex::shell
