// The prescription form's controller hooks and its own steps around the
// controller's First, Previous, Next, Last, Save and Undo.
#include "editing/form_refresh.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/search/forgker_form.h"
#include "prescriptions/service_lines.h"
#include "prescriptions/totals.h"
#include "prescriptions/window/forg_form.h"

namespace balnex::prescriptions {

using editing::button;

// A click on any of these six buttons reaches the form first, and the handler itself presses the
// controller, so the form's steps can run before and after it. The lambda takes b by value because
// the loop variable is gone by the time of a click.
void forg_form::override_buttons() {
  for (button b : {button::top, button::prev, button::next, button::last})
    gomb->override_click(b, [this, b] { move_click(b); });
  gomb->override_click(button::save, [this] { save_click(); });
  gomb->override_click(button::undo, [this] { undo_click(); });
}

bool forg_form::append_before_function() { return true; }

// The new blank record is current, inside New's transaction.
void forg_form::set_etc_control() {
  fill_new_prescription(forg_area_->table(), forg_recno(), ctx_.clock.today(),
                        options_.take_serial);
  control_settings();
}

void forg_form::set_etc_control2() { control_settings(); }

// A prescription without lines is saved all the same, after summaft's
// warning.
bool forg_form::append_after_function() {
  lines->treatments()->setEnabled(false);
  // What summaft finds does not reach the return value, so the hook answers true in every case.
  totals();
  return true;
}

bool forg_form::modify_after_function() { return append_after_function(); }

void forg_form::delete_confirmed_function() {
  delete_prescription_rows(*tables_of_, forg_area_->pointer().record().raw("sorszam"));
}

void forg_form::find_function() {
  store::cursor& p = forg_area_->pointer();
  const bool was_on = !p.eof();
  const std::uint32_t here = p.recno();
  // A search that is given up puts the cursor back on the record it left. With the cursor at eof
  // beforehand there is no record to return to.
  if (!forgker(this, ctx_) && was_on) p.go_to(here);
  editing::refresh_bound_controls(this);
  follow_prescription();
}

void forg_form::print_function() {
  if (options_.forms != nullptr) options_.forms->open("forglist", this, ctx_, "Nyomtatás");
}

void forg_form::move_click(button b) { gomb->controller().press(b); }

void forg_form::save_click() {
  gomb->controller().press(button::save);
  if (gomb->state() != editing::edit_state::browse) return;  // refused: the edit goes on
  item_buttons_bold(false);
  if (!ctx_.env.csoportos || !on_record()) return;
  store::cursor& p = forg_area_->pointer();
  // Only a value still empty is taken, so the first save that supplies one fixes it and later
  // saves leave it alone.
  if (feldat_.empty()) feldat_ = p.date("fdat").value_or(Date{});
  if (bedat_.empty()) bedat_ = p.date("bdat").value_or(Date{});
  if (antsz_.empty()) antsz_ = p.text("antsz");
}

void forg_form::undo_click() {
  lines->treatments()->setEnabled(false);
  // The form's own state is cleared before the press, so that code reading typing_ while the
  // controller undoes finds no line being typed.
  datumhiba_ = false;
  szjdat_ = Date{};
  typing_ = line_typing::none;
  counts_accepted_ = false;
  gomb->controller().press(button::undo);
  szjdat_box->refresh();
  item_buttons_bold(false);
}

}  // namespace balnex::prescriptions
