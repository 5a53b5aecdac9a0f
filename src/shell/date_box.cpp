/*
 * Moves a date between the text of the box and its binding. refresh() shows the bound date, while
 * leave() parses the text, runs the checks and stores the result. A calendar pick goes into the
 * text through set_value() too. With no binding, leave() still parses and checks.
 */
#include "shell/date_box.h"

#include <QContextMenuEvent>

#include "shell/calendar_form.h"

namespace balnex::shell {

date_box::date_box(form_context& ctx, QWidget* parent) : text_entry(parent), ctx_(ctx) {
  set_mask("9999.99.99");
}

void date_box::bind(std::unique_ptr<binding<Date>> b) {
  binding_ = std::move(b);
  refresh();
}

std::optional<Date> date_box::value() const { return Date::parse_text(shown_text()); }

void date_box::refresh() {
  if (binding_) set_value(binding_->get());
}

bool date_box::leave() {
  const std::optional<Date> d = value();
  if (!d) {
    ctx_.mb.show({"Érvénytelen dátum!", "", mb_icon::exclamation, mb_buttons::ok, 1});
    return false;
  }
  if (!checks_.passes_blocking(*d)) return false;
  // Parsed again after the blocking checks, so a text that one of them changed is what gets
  // stored; if it no longer parses, the checked date is used.
  const Date v = value().value_or(*d);
  if (binding_) binding_->set(v);
  checks_.run_warnings(v);
  emit left();
  return true;
}

void date_box::pick_from_calendar() {
  ctx_.env.coutdate.clear();
  calendar_request request;
  request.startdate = ctx_.clock.today();
  request.minyear = first_year_;
  request.maxyear = last_year_;
  request.maxnapdb = 1;
  const std::string answer = run_calendar(this, ctx_, std::move(request));
  set_value(Date::parse_text(answer).value_or(Date{}));
  setFocus(Qt::OtherFocusReason);
  cursor_to_end();
}

void date_box::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  pick_from_calendar();
}

}  // namespace balnex::shell
