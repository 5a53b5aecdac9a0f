/*
 * Shows the open settlement period and closes it on OK. The constructor opens ceg and reads
 * period_, which is both what the boxes show and what close_period() compares with the record, so
 * the two must change together. After a successful close the settlement folder is emptied and
 * accept() ends the window. Accepting and rejecting both pass through done(), which releases ceg.
 */
#include "settlement/closing/elszamzar_form.h"

#include <QHBoxLayout>
#include <QLabel>

#include "settlement/write_refusal.h"
#include "shell/form_style.h"
#include "shell/leave_guard.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::settlement::closing {
namespace {

// Builds a date box that displays a value but takes no typing and no focus, so the dates change
// through show_period() alone.
shell::date_box* read_only_date(shell::form_context& ctx) {
  auto* box = new shell::date_box(ctx);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setContextMenuPolicy(Qt::NoContextMenu);  // no calendar either
  return box;
}

}  // namespace

elszamzar_form::elszamzar_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Elszámolás lezárása")), ctx_(ctx) {
  // ceg must be open before its area is asked for below; the returned text is kept so that
  // close_company() closes what this call opened.
  opened_ = store::kinyit(*ctx.areas, "ceg", "ceg");
  period_ = current_period(ctx.areas->area("ceg").pointer());

  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  auto* days = new QHBoxLayout;
  first_day = read_only_date(ctx);
  last_day = read_only_date(ctx);
  days->addWidget(first_day);
  days->addWidget(new QLabel(QStringLiteral("-")));
  days->addWidget(last_day);
  days->addStretch(1);
  grid->add_row(QStringLiteral("Időszak"), days);
  column->addLayout(grid);
  ok = new QPushButton(QStringLiteral("OK"));
  exit = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  shell::leave_guard::exempt(exit);
  column->addLayout(shell::button_row({ok, exit}));
  connect(ok, &QPushButton::clicked, this, [this] { close_shown_period(); });
  connect(exit, &QToolButton::clicked, this, [this] { reject(); });
  shell::style_form(this);
  show_period();
  ok->setFocus();
}

void elszamzar_form::show_period() {
  first_day->set_value(period_.datum1);
  last_day->set_value(period_.datum2);
}

void elszamzar_form::close_shown_period() {
  store::work_areas& areas = *ctx_.areas;
  // period_ goes along as the period the user saw, so a close made at another desk meanwhile is
  // noticed instead of a second period being closed unseen.
  const closing_result r = close_period(areas.area("ceg"), areas.current_container(), period_);
  switch (r.outcome) {
    // The window stays open with the same period, and OK can be pressed again.
    case closing_outcome::record_in_use:
      ctx_.mb.show({"A cég adatai használatban vannak. Kérem próbálja később!", "Hiba", mb_icon::stop,
                    mb_buttons::ok, 1});
      return;
    case closing_outcome::moved_meanwhile:
      // The user sees the period that is open now and may close that one.
      period_ = r.now;
      show_period();
      ctx_.mb.show({"Az időszakot közben egy másik munkahelyen lezárták.\nA nyitott időszak: " +
                        period_.datum1.to_text() + " - " + period_.datum2.to_text(),
                    "", mb_icon::exclamation, mb_buttons::ok, 1});
      return;
    case closing_outcome::closed:
      break;
  }
  ctx_.mb.show({"Az elszámolás zárása megtörtént!", "", mb_icon::information, mb_buttons::ok, 1});
  // The period is already closed at this point, so a failed deletion is reported but undoes
  // nothing, and the window still ends as accepted.
  try {
    // Without a tb_path there is no folder to empty.
    if (!ctx_.env.tb_path.empty()) empty_settlement_folder(ctx_.env.tb_path);
  } catch (const std::system_error& refusal) {
    show_refused_write(ctx_.mb, "A TB állományok törlése sikertelen!", refusal);
  }
  accept();
}

// Can be called repeatedly: the name is taken out of opened_ before becsuk runs, so done()
// followed by the destructor closes ceg once. The explicit clear() is needed because a moved-from
// string has no guaranteed content.
void elszamzar_form::close_company() {
  const std::string opened = std::move(opened_);
  opened_.clear();
  if (!opened.empty()) store::becsuk(*ctx_.areas, opened);
}

// A window that goes without done() (an error on its way to the handler)
// still closes what it opened.
elszamzar_form::~elszamzar_form() { close_company(); }

// QDialog's accept() and reject() both arrive here, so ceg is released before the base class
// finishes the dialog.
void elszamzar_form::done(int result) {
  close_company();
  modal_form::done(result);
}

}  // namespace balnex::settlement::closing
