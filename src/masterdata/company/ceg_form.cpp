/*
 * Edits the company record on a working copy, work_, read when the form opens; only save() writes
 * it to ceg, so leaving by Exit drops the changes. The date in tb400dat_ is the exception: its box
 * is bound straight to the balnex table and is stored as soon as it is left. The opening values of
 * both dates and the serial are kept, because the confirmation questions fall back to them. The
 * pruning row is a separate path that works on the tables directly and can close the form without
 * saving.
 */
#include "masterdata/company/ceg_form.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <optional>

#include "masterdata/company/company_checks.h"
#include "masterdata/company/company_tables.h"
#include "masterdata/company/e_report_password.h"
#include "masterdata/company/prescription_pruning.h"
#include "masterdata/company/service_classification.h"
#include "platform/secret_key_file.h"
#include "routines/text_routines.h"
#include "store/container/container.h"
#include "shell/box_recheck.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::masterdata {
namespace {

std::string open_company_tables(shell::form_context& ctx) {
  store::work_areas& areas = *ctx.areas;
  std::string opened =
      store::kinyit(areas, (program_folder(ctx.env, areas) / "balnex").string(), "balnex");
  // Both results are joined into one text, which close_tables hands to becsuk in a single call.
  opened += store::kinyit(areas, "ceg", "ceg");
  return opened;
}

company_data read_work_copy(shell::form_context& ctx) {
  store::cursor& ceg = ctx.areas->area("ceg").pointer();
  // Without a company record the form starts from empty values; the record is appended only in
  // save().
  return go_to_company(ceg) ? read_company(ceg) : company_data{};
}

QLabel* hint(const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text));
  l->setStyleSheet(QStringLiteral("color: #505050;"));
  return l;
}

}  // namespace

ceg_form::ceg_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Cég adatai")),
      ctx_(ctx),
      opened_(open_company_tables(ctx)),
      work_(read_work_copy(ctx)),
      boxes_(ctx, work_, 50) {
  // These are taken before any box can change a value, as the checks bound below restore them when
  // the user declines.
  opening_tb400dat_ = stored_tb400dat();
  opening_tbsorsz_ = work_.tbsorsz;
  opening_tbzar_ = work_.tbzar;
  build();
  bind_settlement_checks();
  if (!ctx_.env.evan) {
    ejelnev_->setEnabled(false);
    ejelpass_->setEnabled(false);
  }
  if (!ctx_.env.ejelent_folder) ejelent_->hide();
  // The stored password is tested only when its box can be used, since a failed test asks for a
  // new one there.
  if (ejelpass_->isEnabled() && ctx_.env.ejelent_folder) check_stored_password();
}

// A stored password that no longer opens is asked for again here, where
// it can be typed; what is stored stays until a new one is.
void ceg_form::check_stored_password() {
  const auto notice =
      e_report_password(program_folder(ctx_.env, *ctx_.areas) / secret_key_file_name)
          .opening_notice(work_.ejelpass_stored);
  if (!notice) return;
  ctx_.mb.show(*notice);
  // Only a notice with the exclamation icon leads to the password box; other notices are just
  // shown.
  if (notice->icon != mb_icon::exclamation) return;
  ejelpass_->setPlaceholderText(QStringLiteral("(a tárolt jelszó nem nyitható meg)"));
  ejelpass_->setFocus();
}

ceg_form::~ceg_form() { close_tables(); }

void ceg_form::build() {
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;

  besor_ = new shell::line_box;
  besor_->set_upper(true);
  besor_->set_max_length(1);
  besor_->setMaximumWidth(40);
  besor_->bind(shell::bind_variable(work_.besor));
  auto* class_row = new QHBoxLayout;
  class_row->addWidget(new QLabel(QStringLiteral("/ besorolás")));
  class_row->addWidget(besor_);
  class_row->addWidget(hint("(O)rszágos, (K)örzeti, (H)elyi"));
  boxes_.add_to(*grid, QStringLiteral("TB elszámolás sorszáma"), class_row);

  tb400dat_ = new shell::date_box(ctx_);
  // Both functions go to the settings record, not to work_, so Exit does not undo a date entered
  // here.
  tb400dat_->bind(shell::bind_functions<Date>([this] { return stored_tb400dat(); },
                                              [this](const Date& d) { store_tb400dat(d); }));
  tb400dat_->refresh();
  grid->add_row(QStringLiteral("Jelentés-módosítás érvénybe lépése"), tb400dat_);
  column->addLayout(grid);

  ejelent_ = new QGroupBox(QStringLiteral("E-jelentés adatai"));
  auto* e_grid = new shell::field_grid;
  ejelnev_ = new shell::line_box;
  ejelnev_->set_max_length(20);
  // Trimming on entry lets save() test the name for emptiness: one made of blanks counts as no
  // name.
  ejelnev_->bind(shell::bind_functions<std::string>(
      [this] { return work_.ejelnev; },
      [this](const std::string& v) { work_.ejelnev = std::string(trim_both(v)); }));
  ejelnev_->refresh();
  e_grid->add_row(QStringLiteral("User-név"), ejelnev_);
  e_grid->add_wide(hint("nnnnnnUSER                  (ahol    nnnnnn = TB-kód )"));
  // The stored password is never shown, not even masked: the box starts
  // empty and only a password typed into it replaces the stored one.
  ejelpass_ = new shell::line_box;
  ejelpass_->set_max_length(e_report_password_chars);
  ejelpass_->setEchoMode(QLineEdit::Password);
  ejelpass_->bind(shell::bind_functions<std::string>(
      [this] { return typed_password_; },
      [this](const std::string& v) { typed_password_ = std::string(trim_both(v)); }));
  if (!work_.ejelpass_stored.empty())
    ejelpass_->setPlaceholderText(QStringLiteral("(tárolt jelszó, változatlan)"));
  e_grid->add_row(QStringLiteral("Password"), ejelpass_);
  ejelent_->setLayout(e_grid);
  column->addWidget(ejelent_);

  pruning_ = new QWidget;
  auto* p_row = new QHBoxLayout(pruning_);
  p_row->setContentsMargins(0, 0, 0, 0);
  year_ = new shell::line_box;
  year_->set_mask("9999");
  year_->set_value(std::to_string(ctx_.clock.today().year()));
  year_->setMaximumWidth(60);
  progress_ = new QLabel(QStringLiteral("-------"));
  prune_ = new QPushButton(QStringLiteral("ÉÉÉÉ.01.01 előtti forg.törlés"));
  p_row->addWidget(year_);
  p_row->addWidget(new QLabel(QStringLiteral("dbfjav.exe ???")));
  p_row->addWidget(progress_, 1);
  p_row->addWidget(prune_);
  pruning_->hide();
  column->addWidget(pruning_);
  connect(prune_, &QPushButton::clicked, this, [this] { prune(); });

  ok_ = new QPushButton(QStringLiteral("OK"));
  exit_ = new QPushButton(QStringLiteral("Kilépés"));
  connect(ok_, &QPushButton::clicked, this, [this] { save(); });
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
  column->addLayout(shell::button_row({ok_, exit_}));

  // Routes the keys of this box through eventFilter, where the letter T reveals the pruning row
  // hidden above.
  boxes_.tbzar->installEventFilter(this);
  boxes_.tulnev->setFocus();
}

void ceg_form::bind_settlement_checks() {
  message_box& mb = ctx_.mb;
  // The last-settlement date asks only when it was changed in the box.
  boxes_.tbzar->add_blocking_check([this](const Date& d) {
    tbzar_changed_ = d != work_.tbzar;
    return true;
  });
  boxes_.tbzar->add_warning_check([this, &mb](const Date&) {
    if (!tbzar_changed_ || confirm_change(mb, date_change_question)) return;
    work_.tbzar = opening_tbzar_;
    boxes_.tbzar->refresh();
  });
  // The serial asks every time the box is left.
  boxes_.tbsorsz->add_warning_check([this, &mb](const Decimal&) {
    if (confirm_change(mb, number_change_question)) return;
    work_.tbsorsz = opening_tbsorsz_;
    boxes_.tbsorsz->refresh();
  });
  besor_->add_blocking_check([&mb](const std::string& v) {
    if (besor_allowed(v)) return true;
    mb.show({.text = std::string(besor_refused_text), .title = "", .icon = mb_icon::exclamation});
    return false;
  });
  // Both lambdas live on after this function returns and need the same flag, hence the shared
  // pointer.
  auto tb400dat_changed = std::make_shared<bool>(false);
  tb400dat_->add_blocking_check([this, tb400dat_changed](const Date& d) {
    *tb400dat_changed = d != stored_tb400dat();
    return true;
  });
  tb400dat_->add_warning_check([this, &mb, tb400dat_changed](const Date& d) {
    if (!*tb400dat_changed) return;
    if (confirm_change(mb, date_change_question)) {
      // The flag is on from the day the change takes effect: for 2024.05.01 it is false on 04.30
      // and true on 05.01.
      ctx_.env.pecset6 = ctx_.clock.today() >= d;
      return;
    }
    // The box has already written the new date to the table by now, so declining means writing the
    // opening date back.
    store_tb400dat(opening_tb400dat_);
    tb400dat_->refresh();
  });
}

bool ceg_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == boxes_.tbzar && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == QStringLiteral("T") || key->text() == QStringLiteral("t")) {
      pruning_->show();
      year_->setFocus();
      // Returning true consumes the key, so the letter does not reach the date box.
      return true;
    }
  }
  return modal_form::eventFilter(watched, event);
}

Date ceg_form::stored_tb400dat() {
  // A missing date reads as an empty Date, which the change check can compare like any other.
  return settings_record(*ctx_.areas, "balnex").date("tb400dat").value_or(Date{});
}

void ceg_form::store_tb400dat(Date d) {
  settings_record(*ctx_.areas, "balnex").replace_date("tb400dat", d);
}

void ceg_form::save() {
  // The box the user is in is left first, as when leaving it by a key;
  // then every box's checks run again.
  if (!shell::recheck_boxes(this)) return;

  store::work_areas& areas = *ctx_.areas;
  std::string password;
  // The password is prepared before any table is written, so a key error leaves the record as it
  // was and the form open.
  try {
    password = e_report_password(program_folder(ctx_.env, areas) / secret_key_file_name)
                   .to_store(work_.ejelpass_stored, typed_password_);
  } catch (const platform::secret_key_error& e) {
    ctx_.mb.show({.text = e.what(), .title = "HIBA", .icon = mb_icon::stop});
    return;
  }
  // Only a class that yields a digit touches the services; otherwise cikkek is not opened and the
  // services stay as they are.
  const std::optional<char> digit = class_digit(work_.besor);
  const std::string cikkek = digit ? store::kinyit(areas, "cikkek", "cikkek") : std::string();
  {
    store::work_area& ceg = areas.area("ceg");
    std::optional<store::transaction_guard> tx;
    // One commit covers the company record and the services reduced to its class. The enclosing
    // block ends the guard before cikkek is closed below.
    if (ceg.in_container()) tx.emplace(areas.current_container()->transactions());
    if (!go_to_company(ceg.pointer())) ceg.pointer().append_blank();
    write_company_back(ceg.pointer(), work_, password);
    if (digit) keep_services_of_class(areas.area("cikkek").pointer(), *digit);
    if (tx) tx->commit();
  }
  store::becsuk(areas, cikkek);
  // The running program learns at once whether e-reporting has a user name, without reading the
  // record again.
  ctx_.env.xejelent = !work_.ejelnev.empty();
  accept();
}

void ceg_form::prune() {
  const std::string year_text(trim_both(year_->shown_text()));
  // The tests run from left to right, so std::stoi sees only four-character texts that NEMSZAM let
  // through; "0000" fails the last test.
  if (year_text.size() != 4 || NEMSZAM(year_text) || std::stoi(year_text) < 1) {
    year_->setFocus();
    return;
  }
  pruning_hooks hooks;
  hooks.progress = [this](const masterdata::pruning_progress& p) {
    progress_->setText(QString::fromStdString(pruning_progress_text(p)));
    // Lets the label repaint during a long run, while keys and clicks are held back so that the
    // form cannot be used halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  prune_->setEnabled(false);
  const pruning_result r = prune_prescriptions(*ctx_.areas, std::stoi(year_text), ctx_.mb, hooks);
  prune_->setEnabled(true);
  switch (r.outcome) {
    case pruning_outcome::done:
    case pruning_outcome::failed:
    case pruning_outcome::unfinished:
      // Leaving through reject() also after a failed or unfinished run keeps save() from writing
      // values read before the pruning.
      reject();  // the working copy is not written back
      return;
    default:
      // Refused or declined: another year may be given.
      year_->setFocus();
  }
}

// Builds the label from the step and its counters: 120 of 500 items gives "Tételek: 120 / 500".
// The empty text at the end is reached only by a value outside the listed steps.
std::string pruning_progress_text(const pruning_progress& p) {
  const auto count = [&](const char* what) {
    return std::string(what) + ": " + std::to_string(p.done) + " / " + std::to_string(p.total);
  };
  switch (p.at) {
    case pruning_progress::step::prescriptions:
      return count("Vények");
    case pruning_progress::step::items:
      return count("Tételek");
    case pruning_progress::step::occasions:
      return count("Kezelések");
    case pruning_progress::step::indexes:
      return count("Indexek");
  }
  return {};
}

void ceg_form::close_tables() {
  if (opened_.empty() || ctx_.areas == nullptr) return;
  store::becsuk(*ctx_.areas, opened_);
  // Clearing the text makes a repeated call do nothing, so the tables are not closed twice.
  opened_.clear();
}

}  // namespace balnex::masterdata
