/*
 * Binds two boxes to the place table and leaves moving and editing to the record controller, which
 * gets the form as its hooks. The hook opens the code box, and the blocking check then decides
 * whether a typed code may stand.
 */
#include "masterdata/catalogue/forghely_form.h"

#include "masterdata/catalogue/catalogue_messages.h"
#include "masterdata/catalogue/code_check.h"
#include "masterdata/catalogue/record_bindings.h"
#include "shell/form_style.h"

namespace balnex::masterdata {

forghely_form::forghely_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Forgalmazói helyek")),
      ctx_(ctx),
      tables_(*ctx.areas),
      area_(tables_.open("forghely", "forghely", "forghely", true)),
      backend_(*ctx.areas) {
  // tables_ is declared before area_ in the class, because area_ is the result of opening the
  // table through it.
  ctx.areas->select("forghely");
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  kod = new shell::line_box;
  kod->set_mask("9999");
  kod->bind(text_field(area_, "forghely"));
  kod->add_blocking_check([this](const std::string& v) { return code_acceptable(v); });
  kod->setEnabled(false);  // only while a new place is added
  nev = new shell::line_box;
  nev->set_max_length(40);
  nev->setMinimumWidth(320);
  nev->bind(text_field(area_, "forgnev"));
  grid->add_row(QStringLiteral("Kód:"), kod);
  grid->add_row(QStringLiteral("Megnevezés:"), nev);
  column->addLayout(grid);
  gomb = new editing::unigomb(backend_, *this, ctx.mb, this);
  gomb->hide_buttons({editing::button::find, editing::button::print});
  column->addWidget(gomb);
  shell::style_form(this);
  // Started last, when the boxes are bound and the form is complete.
  gomb->start();
}

bool forghely_form::code_acceptable(const std::string& code) {
  // The range comes first and fails without a message; "2999" stops here and the table is not
  // searched.
  if (!forghely_code_in_range(code)) return false;
  // The look-up ends on the place being edited, in code order.
  if (code_held_by_other(area_.pointer(), "forghely", "forghely", code)) {
    show_stop(ctx_.mb, existing_forghely_text);
    return false;
  }
  return true;
}

void forghely_form::set_etc_control() { kod->setEnabled(true); }

void forghely_form::done(int result) {
  // Closing empties the list of opened tables, so the destructor of tables_ then finds nothing to
  // roll back or close.
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::masterdata
