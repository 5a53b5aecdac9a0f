/*
 * Runs the year-end closing from a modal window. The constructor fills in the clock's year and the
 * date stored in the ceg table, and the first show queues the backup window on top. Pressing the
 * closing button reads both boxes and passes their values to the closing run. Its outcome decides
 * whether the window stays for another try or closes and then calls the callback that ends the
 * program.
 */
#include "maintenance/windows/evzaras_form.h"

#include <QLabel>
#include <QTimer>
#include <stdexcept>

#include "maintenance/windows/mentes_form.h"
#include "maintenance/year_end/year_end_closing.h"
#include "shell/form_style.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::maintenance {
namespace {

// Opens ceg under its own alias, evz_ceg, and closes it again on both the normal and the throwing
// path, so no work area stays open behind the window. An empty table or a missing tbzar gives an
// empty Date.
Date stored_tbzar(store::work_areas& areas) {
  const std::string opened = store::kinyit(areas, "ceg", "evz_ceg");
  Date tbzar;
  try {
    store::cursor& ceg = areas.area("evz_ceg").pointer();
    if (ceg.go_top()) tbzar = ceg.date("tbzar").value_or(Date{});
  } catch (...) {
    store::becsuk(areas, opened);
    throw;
  }
  store::becsuk(areas, opened);
  return tbzar;
}

}  // namespace

evzaras_form::evzaras_form(QWidget* parent, shell::form_context& ctx,
                           platform::folder_picker& picker, std::function<void()> end_program)
    : modal_form(parent, QStringLiteral("Éves zárás")),
      ctx_(ctx),
      picker_(picker),
      end_program_(std::move(end_program)) {
  // This must come before the boxes are filled: stored_tbzar dereferences ctx.areas further down,
  // and close_year later dereferences both pointers without testing them again.
  if (ctx.areas == nullptr || ctx.drives == nullptr)
    throw std::logic_error("the year-end closing needs the tables and the drives");
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  year_ = new shell::number_box("9999");
  year_->set_value(Decimal(ctx.clock.today().year()));
  grid->add_row(QStringLiteral("A lezárandó év"), year_);
  date_ = new shell::date_box(ctx);
  date_->set_value(stored_tbzar(*ctx.areas));
  grid->add_row(QStringLiteral("Utolsó elszámolás zárási dátuma"), date_);
  column->addLayout(grid);
  auto* reminder = new QLabel(QStringLiteral("Zárás előtt készítsen mentést!"));
  reminder->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  column->addWidget(reminder);
  close_ = new QPushButton(QStringLiteral("Éves zárás"));
  exit_ = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({close_, exit_}));
  connect(close_, &QPushButton::clicked, this, &evzaras_form::close_year);
  connect(exit_, &QAbstractButton::clicked, this, &QDialog::reject);
  shell::style_form(this);
  year_->setFocus();
}

void evzaras_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);
  // Qt can send a show event again, for instance when a minimised window is restored; the flag
  // keeps the backup window to the first one.
  if (shown_) return;
  shown_ = true;
  // Once this window stands, the backup window opens over it.
  QTimer::singleShot(0, this, &evzaras_form::open_backup);
}

void evzaras_form::open_backup() {
  mentes_form backup(this, ctx_, picker_);
  // The pointer refers to a local object and is valid only while exec() runs its nested event
  // loop, so it is cleared before that object goes out of scope.
  backup_ = &backup;
  backup.exec();
  backup_ = nullptr;
  year_->setFocus();
}

void evzaras_form::close_year() {
  const std::optional<Decimal> year = year_->value();
  const std::optional<Date> tbzar = date_->value();
  // The closing cannot run without a date, so focus goes back to the date box. A missing year is
  // let through and reaches the closing as 0.
  if (!tbzar) {
    date_->setFocus();
    return;
  }
  close_->setEnabled(false);
  exit_->setEnabled(false);
  // The qualification is needed: inside this member function the bare name close_year would find
  // the member, not the free function that does the work.
  const closing_result r = maintenance::close_year(
      {*ctx_.areas, *ctx_.drives, ctx_.mb},
      {static_cast<int>(year.value_or(Decimal(0)).round_to_integer()), *tbzar, ctx_.env.tb_path});
  close_->setEnabled(true);
  exit_->setEnabled(true);
  // With either outcome the window closes first and the callback, if one was given, runs after it.
  // Any other outcome leaves the window open with the focus on the year.
  if (r.outcome == closing_outcome::done || r.outcome == closing_outcome::unfinished) {
    accept();
    if (end_program_) end_program_();
    return;
  }
  year_->setFocus();
}

}  // namespace balnex::maintenance
