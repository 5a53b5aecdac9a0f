/*
 * Lets the user choose a period and a service and runs the treatment statement on them. The date
 * boxes write into from_ and to_, while choose_service() keeps the code box in step with the
 * service box. run() gathers these values with the open tables and passes them to run_tkimutat(),
 * whose result decides whether the window closes. The tables are held from the constructor until
 * done().
 */
#include "reports/windows/tkimutat_form.h"

#include "masterdata/catalogue/lookup_form.h"
#include "masterdata/catalogue/service_search.h"
#include "reports/statements/statement_dates.h"
#include "reports/statements/statement_texts.h"
#include "reports/statements/tkimutat_run.h"
#include "reports/windows/statement_form_parts.h"
#include "routines/text_routines.h"

namespace balnex::reports {

tkimutat_form::tkimutat_form(QWidget* parent, shell::form_context& ctx,
                             platform::folder_picker& picker)
    : modal_form(parent, QString::fromUtf8(tkimutat_caption.data(), tkimutat_caption.size())),
      ctx_(ctx),
      picker_(picker),
      tables_(*ctx.areas) {
  tables_.open("forgdat", "forgdat", "");
  tables_.open("forg", "forg", "sorszam");
  tables_.open("cikkek", "cikkek", std::string(masterdata::code_tag));
  tables_.open("ceg", "ceg", "");

  from = statement_date_box(ctx, from_);
  to = statement_date_box(ctx, to_);
  // A check that returns true lets the user go. A leave by mouse therefore passes at once, and the
  // date is tested only on a leave by key.
  from->add_blocking_check(
      [](const Date& d) { return !leaving_by_keyboard() || tkimutat_from_date_ok(d); });
  // from_ is read through this when the check runs, not when it is set up, so the end is compared
  // with the start date entered last.
  to->add_blocking_check(
      [this](const Date& d) { return !leaving_by_keyboard() || tkimutat_to_date_ok(from_, d); });
  service = new shell::line_box;
  service->set_max_length(40);
  const QFontMetrics metrics(shell::form_font());
  service->setMinimumWidth(metrics.averageCharWidth() * 32);
  code = new QLineEdit;
  code->setReadOnly(true);
  // The code box takes no focus and no typing: its content comes from choose_service() alone, so
  // it cannot disagree with the lookup.
  code->setFocusPolicy(Qt::NoFocus);
  code->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("000000000")) + 16);
  connect(service, &shell::line_box::left, this, [this] { choose_service(); });

  auto* grid = new shell::field_grid;
  grid->add_row(QStringLiteral("Lekérdezési időszak:"), date_range(from, to));
  auto* choice = new QHBoxLayout;
  choice->setSpacing(shell::form_spacing);
  choice->addWidget(service, 1);
  choice->addWidget(code);
  grid->add_row(QStringLiteral("Kezelés választás ( * = minden kezelésfajta)"), choice);
  const statement_form_bottom bottom = finish_statement_form(this, grid);
  excel_place = bottom.excel_place;
  notice = bottom.notice;
  run_button = bottom.run_button;
  exit_button = bottom.exit_button;
  connect(run_button, &QPushButton::clicked, this, [this] { run(); });
  from->setFocus();
}

void tkimutat_form::choose_service() {
  // Cleared before the cases are told apart, because a blank code is the right result for "*", for
  // an empty box and for a lookup left without a choice. Only a chosen service fills it again.
  code->clear();
  const std::string typed(trim_both(service->value()));
  if (typed == "*") {
    service->set_value("Minden kezelés");
    run_button->setEnabled(true);
    return;
  }
  // Nothing typed asks for nothing: every service, as after Esc in the
  // lookup, without a window the user did not ask for.
  if (typed.empty()) return;
  store::work_area& cikkek = tables_.areas().area("cikkek");
  // cikker looks through cikkek by name. Since there is no return between here and the last line,
  // the code order is restored whether or not something was chosen.
  cikkek.pointer().set_order(masterdata::name_tag);
  const std::string chosen = masterdata::cikker(this, ctx_.env, cikkek, typed);
  if (!chosen.empty()) {
    code->setText(QString::fromStdString(chosen));
    // The lookup leaves the table on the chosen record, so the name must be read before anything
    // moves the pointer.
    service->set_value(cikkek.pointer().text("cikknev"));
    run_button->setEnabled(true);
  }
  cikkek.pointer().set_order(masterdata::code_tag);
}

void tkimutat_form::run() {
  notice->setVisible(true);
  // Painted at once, because run_tkimutat() works inside this call and the event loop gets no turn
  // to draw the notice before it is over.
  notice->repaint();
  statement_services services{ctx_.mb, picker_, ctx_.env.excel_path};
  store::work_areas& areas = tables_.areas();
  const statement_end end = run_tkimutat(
      {areas.area("forgdat").table(), areas.area("cikkek").table(), areas.area("ceg").table()},
      {from_, to_, code->text().toStdString()}, service->value(), services);
  notice->setVisible(false);
  // accept() goes through done() and so closes the tables. With any other result the window stays,
  // dates and service kept, for another try.
  if (end == statement_end::written) accept();
}

void tkimutat_form::done(int result) {
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::reports
