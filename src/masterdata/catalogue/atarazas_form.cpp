/*
 * Runs a one-date dialog over two tables that stay open for as long as it does. The date box
 * writes into date_, and run() passes that date with both work areas to reprice(). Either button
 * ends in done(), which closes the tables.
 */
#include "masterdata/catalogue/atarazas_form.h"

#include "masterdata/catalogue/catalogue_messages.h"
#include "masterdata/catalogue/catalogue_tables.h"
#include "masterdata/catalogue/repricing.h"
#include "masterdata/catalogue/service_search.h"
#include "shell/box_recheck.h"
#include "shell/form_style.h"

namespace balnex::masterdata {

// oep_ and cikkek_ are references obtained from tables_, so tables_ must be declared, and thus
// built, before them.
atarazas_form::atarazas_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Átárazás")),
      ctx_(ctx),
      tables_(*ctx.areas),
      oep_(tables_.open(oep_table_path(*ctx.areas), "oep", code_tag, true)),
      cikkek_(tables_.open("cikkek", "cikkek", name_tag, true)),
      date_(ctx.clock.today()) {
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  validity = new shell::date_box(ctx);
  validity->set_calendar_years(2020, 2050);
  validity->setToolTip(QStringLiteral("Jobb egérgomb: Naptár"));
  validity->bind(shell::bind_variable(date_));
  validity->refresh();
  grid->add_row(QStringLiteral("OEP törzs érvényessége:"), validity);
  column->addLayout(grid);
  ok = new QPushButton(QStringLiteral("OK"));
  exit = new QPushButton(QStringLiteral("Kilépés"));
  connect(ok, &QPushButton::clicked, this, [this] { run(); });
  connect(exit, &QPushButton::clicked, this, [this] { reject(); });
  column->addLayout(shell::button_row({ok, exit}));
  shell::style_form(this);
  validity->setFocus();
}

void atarazas_form::run() {
  // A box that fails its check stops here: no price is touched and the window stays open for
  // correction.
  if (!shell::recheck_boxes(this)) return;
  reprice(*ctx_.areas, cikkek_, oep_, date_);
  show_information(ctx_.mb, repricing_done_text);
  accept();
}

void atarazas_form::done(int result) {
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::masterdata
