/*
 * Leads the operator through the export in a fixed order: date, drive, OK. The date's check yields
 * range_, and that range is what the later steps depend on: drive_chosen and write do nothing
 * useful without it, and returning to the date clears it. The drive travels in ctx_.env.drvout,
 * from which write finds the folder. The medium is written first and the company's kidat after it,
 * and done closes the tables however the window ends.
 */
#include "exchange/window/kiment_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>

#include "exchange/exchange_drives.h"
#include "exchange/exchange_medium.h"
#include "shell/form_style.h"

namespace balnex::exchange {

kiment_form::kiment_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Vények kimentése")), ctx_(ctx), tables_(*ctx.areas) {
  if (!exchanges_prescriptions(ctx.env)) {
    ctx.mb.show(not_exchanging_message());
  } else {
    try {
      for (const char* t : {"forg", "forgtet", "forgdat", "ceg"}) tables_.open(t, false);
      // Reached only after the last table opened; when one is refused, those opened before it stay
      // with tables_ until done closes them.
      usable_ = true;
    } catch (const std::exception& e) {
      tell_failure(ctx.mb, "A vény táblák nem nyithatók meg:", e);
    }
  }
  build();
}

kiment_form::~kiment_form() = default;

void kiment_form::build() {
  QVBoxLayout* column = shell::form_column(this);
  shell::field_grid* grid = new shell::field_grid;

  date_box = new shell::date_box(ctx_);
  date_box->setMaximumWidth(110);
  date_box->bind(shell::bind_variable(datum_));
  date_box->refresh();
  date_box->add_blocking_check([this](const Date& d) { return leaving_date(d); });
  date_box->installEventFilter(this);
  grid->add_row(QStringLiteral("Elszámolás dátuma"), date_box);

  kidat_box = new shell::line_box;
  Date kidat;
  // ceg can be read only when its opening succeeded; otherwise, or with no row or no kidat field,
  // the default date is shown.
  if (usable_) {
    store::cursor c(ctx_.areas->area("ceg").table());
    if (c.go_top() && c.table().find_field("kidat")) kidat = c.date("kidat").value_or(Date{});
  }
  kidat_box->set_value(kidat.to_text());
  grid->add_row(QStringLiteral("Előző mentés dátuma"), kidat_box);

  tol_box = new shell::line_box;
  ig_box = new shell::line_box;
  grid->add_row(QStringLiteral("Sorszám /tól/"), tol_box);
  grid->add_row(QStringLiteral("Sorszám / ig/"), ig_box);
  for (shell::line_box* b : {kidat_box, tol_box, ig_box}) {
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMaximumWidth(110);
  }
  show_range(0, 0);

  drives = make_drive_list(ctx_);
  drives->setEnabled(false);
  grid->add_row(QStringLiteral("Kiviteli eszköz"), drives);
  column->addLayout(grid);

  ok_button = new QPushButton(QStringLiteral("OK"));
  ok_button->setEnabled(false);
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({ok_button, exit_button}));

  connect(drives, &QComboBox::activated, this, [this] { drive_chosen(); });
  connect(drives, &shell::drop_down::left, this, [this] { drive_chosen(); });
  connect(ok_button, &QPushButton::clicked, this, [this] { write(); });
  connect(exit_button, &QToolButton::clicked, this, [this] { reject(); });
  shell::style_form(this);
  // Must come after the widgets are built: focus on the date box runs entering_date, which uses
  // the drive list and the OK button.
  date_box->setFocus();
}

void kiment_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);
  if (!usable_) QTimer::singleShot(0, this, [this] { reject(); });
}

bool kiment_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == date_box && event->type() == QEvent::FocusIn) entering_date();
  return modal_form::eventFilter(watched, event);
}

void kiment_form::show_range(int tol, int ig) {
  tol_box->set_value(std::to_string(tol));
  ig_box->set_value(std::to_string(ig));
}

// The old range does not hold for a new date: with 120 and 135 shown, returning here puts back 0
// and 0 and clears range_, so write has nothing to export until a date is accepted again.
void kiment_form::entering_date() {
  drives->setEnabled(false);
  ok_button->setEnabled(false);
  show_range(0, 0);
  range_.reset();
}

bool kiment_form::leaving_date(const Date& d) {
  // True lets the focus go, so a window about to close does not hold the operator on the date.
  if (!usable_) return true;
  store::work_areas& areas = *ctx_.areas;
  export_tables t{areas.area("forg").table(), areas.area("forgtet").table(),
                  areas.area("forgdat").table()};
  date_verdict v;
  try {
    v = check_export_date(t, d);
  } catch (const std::exception& e) {
    tell_failure(ctx_.mb, "A vény táblák nem olvashatók:", e);
    // The focus may leave, but range_ is still empty and the drive list disabled, so nothing can
    // be written.
    return true;
  }
  if (v.refusal) {
    ctx_.mb.show(*v.refusal);
    // The box takes true as permission to leave, hence the negation: a refusal with keep_focus set
    // holds the operator on the date.
    return !v.keep_focus;
  }
  range_ = v.range;
  show_range(range_->tol, range_->ig);
  drives->setEnabled(true);
  // A preset drive enables OK at once; a blank one leaves it off until drive_chosen accepts a
  // drive.
  ok_button->setEnabled(drive_letter(ctx_.env.drvout) != ' ');
  return true;
}

void kiment_form::drive_chosen() {
  ctx_.env.drvout = drives->value().empty() ? "  " : drives->value();
  const char letter = drive_letter(ctx_.env.drvout);
  if (letter == ' ' || !range_) {
    ok_button->setEnabled(false);
    return;
  }
  if (ctx_.drives == nullptr || !check_export_drive(*ctx_.drives, ctx_.mb, letter)) {
    ok_button->setEnabled(false);
    exit_button->setFocus();
    return;
  }
  ok_button->setEnabled(true);
  ok_button->setFocus();
}

void kiment_form::write() {
  if (!usable_ || !range_) return;
  const char letter = drive_letter(ctx_.env.drvout);
  const std::optional<std::filesystem::path> root =
      ctx_.drives && letter != ' ' ? ctx_.drives->root(letter) : std::nullopt;
  if (!root || root->empty()) {
    ctx_.mb.show({std::string("Sikertelen vénykimentés!\nA meghajtó nem érhető el: ") + letter + ":",
                  "Hiba", mb_icon::stop, mb_buttons::ok, 1});
    return;
  }
  store::work_areas& areas = *ctx_.areas;
  export_tables t{areas.area("forg").table(), areas.area("forgtet").table(),
                  areas.area("forgdat").table()};
  try {
    write_medium(areas.files(), t, *range_, *root);
  } catch (const std::exception& e) {
    tell_failure(ctx_.mb, "Sikertelen vénykimentés!", e);
    // Leaves the window open with range_ intact, so OK can be pressed again; kidat has not been
    // touched.
    return;
  }
  try {
    store_company_date(areas.area("ceg").table(), "kidat", range_->datum);
  } catch (const std::exception& e) {
    // The medium is already written at this point, so the failure is told but the window still
    // accepts.
    tell_failure(ctx_.mb, "A vények kimentése megtörtént, de a dátuma nem tárolható:", e);
  }
  accept();
}

void kiment_form::done(int result) {
  tables_.close_all();
  modal_form::done(result);
}

}  // namespace balnex::exchange
