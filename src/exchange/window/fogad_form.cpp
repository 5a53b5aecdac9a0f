/*
 * Runs the import dialog from opening the tables to releasing them. The constructor opens the
 * tables and builds the widgets; if the tables are refused, usable_ stays false and the window
 * rejects itself once shown. A drive choice passes through check_drive into ctx_.env.drvout, and a
 * ready medium enables OK, whose run reads drvout again to find the folder. Accept and reject both
 * go through done, which closes the tables.
 */
#include "exchange/window/fogad_form.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "exchange/exchange_drives.h"
#include "exchange/exchange_medium.h"
#include "shell/form_style.h"

namespace balnex::exchange {

fogad_form::fogad_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Vények fogadása")), ctx_(ctx), tables_(*ctx.areas) {
  if (!exchanges_prescriptions(ctx.env))
    ctx.mb.show(not_exchanging_message());
  else
    open_tables();
  build();
}

fogad_form::~fogad_form() = default;

// usable_ is set last, so a throw at an earlier step leaves it false; if forgtet is refused, for
// example, close_all gives forg back at once.
void fogad_form::open_tables() {
  try {
    for (const char* t : {"forg", "forgtet", "forgdat"}) tables_.open(t, true);
    tables_.open("ceg", false);
    add_rcpsor(ctx_.areas->area("forg"));
    store::cursor c(ctx_.areas->area("ceg").table());
    // An empty ceg, a missing bedat field or a field without a date leaves the default date.
    if (c.go_top() && c.table().find_field("bedat")) bedat_ = c.date("bedat").value_or(Date{});
    usable_ = true;
  } catch (const std::exception& e) {
    tell_failure(ctx_.mb, "A vény táblák nem nyithatók meg kizárólagos használatra:", e);
    tables_.close_all();
  }
}

void fogad_form::build() {
  QVBoxLayout* column = shell::form_column(this);
  shell::field_grid* grid = new shell::field_grid;
  drives = make_drive_list(ctx_);
  drives->installEventFilter(this);
  grid->add_row(QStringLiteral("Adathordozó meghajtó"), drives);
  bedat_box = new shell::line_box;
  bedat_box->set_value(bedat_.to_text());
  bedat_box->setReadOnly(true);
  bedat_box->setFocusPolicy(Qt::NoFocus);
  bedat_box->setMaximumWidth(110);
  grid->add_row(QStringLiteral("Előző fogadás dátuma"), bedat_box);
  column->addLayout(grid);
  info_line = new QLabel;
  info_line->setMinimumWidth(320);
  column->addWidget(info_line);

  ok_button = new QPushButton(QStringLiteral("OK"));
  ok_button->setEnabled(false);
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({ok_button, exit_button}));

  connect(drives, &QComboBox::activated, this, [this] { check_drive(); });
  connect(drives, &shell::drop_down::left, this, [this] { check_drive(); });
  connect(ok_button, &QPushButton::clicked, this, [this] { run(); });
  connect(exit_button, &QToolButton::clicked, this, [this] { reject(); });
  shell::style_form(this);
  drives->setFocus();
}

void fogad_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);
  if (!usable_) {
    // Queued so that the window closes after its show event has finished, not inside it.
    QTimer::singleShot(0, this, [this] { reject(); });
    return;
  }
  if (drive_letter(ctx_.env.drvout) == 'G') QTimer::singleShot(0, this, [this] { check_drive(); });
}

bool fogad_form::eventFilter(QObject* watched, QEvent* event) {
  // Going back to the list withdraws OK until the medium has been checked again.
  if (watched == drives && event->type() == QEvent::FocusIn) ok_button->setEnabled(false);
  return modal_form::eventFilter(watched, event);
}

void fogad_form::check_drive() {
  if (!usable_ || !isVisible()) return;
  ctx_.env.drvout = drives->value().empty() ? "  " : drives->value();
  const drive_state s = ctx_.drives ? check_import_drive(*ctx_.drives, ctx_.mb, ctx_.env.drvout)
                                    : drive_state::blank;
  switch (s) {
    case drive_state::blank:
      ok_button->setEnabled(false);
      return;
    case drive_state::gave_up:
      ok_button->setEnabled(false);
      exit_button->setFocus();
      return;
    case drive_state::missing:
      // Queued because this can run inside a signal of the list, which should return before the
      // window closes.
      QTimer::singleShot(0, this, [this] { reject(); });
      return;
    case drive_state::ready:
      ok_button->setEnabled(true);
      ok_button->setFocus();
      return;
  }
}

void fogad_form::run() {
  if (!usable_) return;
  const char letter = drive_letter(ctx_.env.drvout);
  const std::optional<std::filesystem::path> root =
      ctx_.drives && letter != ' ' ? ctx_.drives->root(letter) : std::nullopt;
  if (!root) return;
  const std::filesystem::path program(ctx_.env.kurdir.empty() ? ctx_.env.fokonyvtar
                                                              : ctx_.env.kurdir);
  // Events are processed while the import runs, so a second click on OK could otherwise start run
  // again.
  ok_button->setEnabled(false);
  numbering_window progress;
  try {
    // If this throws, result_ keeps its initial outcome failed, so the window rejects below.
    result_ = run_import(*ctx_.areas, {*root, program / "AKFOG", bedat_}, ctx_.mb, progress,
                         [this](const std::string& line) {
                           info_line->setText(QString::fromStdString(line));
                           QApplication::processEvents();
                         });
  } catch (const std::exception& e) {
    // Takes the progress window away before the message comes up; on a normal return its
    // destructor does so.
    progress.end();
    tell_failure(ctx_.mb, "A vények fogadása nem sikerült, a vény táblák változatlanok:", e);
  }
  if (result_.outcome == import_outcome::done)
    accept();
  else
    reject();
}

// Closes the tables before the base ends the dialog, so that exclusive use is given up by the time
// the caller continues.
void fogad_form::done(int result) {
  tables_.close_all();
  modal_form::done(result);
}

}  // namespace balnex::exchange
