/*
 * Collects three dates, runs the statement on them and acts on how it ended. The checks and run()
 * read the dates from from_, to_ and closing_. The run button starts disabled and is enabled when
 * the closing date is left by keyboard. run() blocks until the statement has ended, with the boxes
 * disabled and a notice shown in place of the buttons.
 */
#include "reports/windows/fkimutat_form.h"

#include <QHBoxLayout>

#include "reports/statements/fkimutat_run.h"
#include "reports/statements/statement_dates.h"
#include "reports/statements/statement_texts.h"
#include "reports/windows/statement_form_parts.h"

namespace balnex::reports {

fkimutat_form::fkimutat_form(QWidget* parent, shell::form_context& ctx,
                             platform::folder_picker& picker)
    : modal_form(parent, QString::fromUtf8(fkimutat_caption.data(), fkimutat_caption.size())),
      ctx_(ctx),
      picker_(picker),
      tables_(*ctx.areas) {
  tables_.open("forg", "forg", "datum");
  tables_.open("forgdat", "forgdat", "sorcikk");
  tables_.open("cikkek", "cikkek", "cikk");
  tables_.open("ceg", "ceg", "");

  from = statement_date_box(ctx, from_);
  to = statement_date_box(ctx, to_);
  closing = statement_date_box(ctx, closing_);
  // Compares with the start date as it stands at that moment, and passes at once when the box was
  // not left by keyboard.
  to->add_blocking_check(
      [this](const Date& d) { return !leaving_by_keyboard() || fkimutat_to_date_ok(from_, d); });
  closing->add_blocking_check(
      [this](const Date& d) { return !leaving_by_keyboard() || fkimutat_closing_date_ok(to_, d); });

  auto* grid = new shell::field_grid;
  grid->add_row(QStringLiteral("Vényelszámolási időszak:"), date_range(from, to));
  grid->add_row(QStringLiteral("Régebbi időszak záró dátuma:"), closing);
  const statement_form_bottom bottom = finish_statement_form(this, grid);
  excel_place = bottom.excel_place;
  notice = bottom.notice;
  run_button = bottom.run_button;
  exit_button = bottom.exit_button;
  connect(run_button, &QPushButton::clicked, this, [this] { run(); });

  // Enabled before the key's move, which then lands on it.
  connect(closing, &shell::date_box::left, this, [this] {
    if (leaving_by_keyboard()) run_button->setEnabled(true);
  });
  run_button->setEnabled(false);
  from->setFocus();
}

void fkimutat_form::set_working(bool working) {
  for (shell::date_box* box : {from, to, closing}) box->setEnabled(!working);
  run_button->setVisible(!working);
  exit_button->setVisible(!working);
  notice->setVisible(working);
  // run() holds the event loop from here on, so the notice is drawn now instead of waiting for a
  // paint event.
  if (working) notice->repaint();
}

void fkimutat_form::start_over(bool run_enabled) {
  // The dates are cleared first, so that the refresh shows the boxes empty.
  from_ = to_ = closing_ = Date{};
  for (shell::date_box* box : {from, to, closing}) box->refresh();
  // Enables the boxes again before the focus is set, since a disabled widget does not take it.
  set_working(false);
  run_button->setEnabled(run_enabled);
  from->setFocus();
}

void fkimutat_form::run() {
  set_working(true);
  statement_services services{ctx_.mb, picker_, ctx_.env.excel_path};
  store::work_areas& areas = tables_.areas();
  const statement_end end = run_fkimutat({areas.area("forg").table(), areas.area("forgdat").table(),
                                          areas.area("cikkek").table(), areas.area("ceg").table()},
                                         {from_, to_, closing_}, services);
  switch (end) {
    case statement_end::written:
      accept();
      return;
    // Nothing found leaves the button usable, while a cancelled folder disables it until the
    // closing date is left by keyboard again.
    case statement_end::nothing_found:
      start_over(true);
      return;
    case statement_end::cancelled:
      start_over(false);
      return;
    case statement_end::failed:
      // The dates stay, so that another folder can be tried at once.
      set_working(false);
      run_button->setFocus();
      return;
  }
}

void fkimutat_form::done(int result) {
  // The tables opened in the constructor are closed before the base class ends the dialog.
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::reports
