/*
 * Restores saved data from a folder the user picks. The folder label carries the path from
 * choosing to restoring, and the same name check guards both steps. The restore receives the path
 * and the scope taken from the radio buttons, then reports through the shared menukilep flag
 * whether the window has to close.
 */
#include "maintenance/windows/vissza_form.h"

#include <QButtonGroup>

#include "maintenance/backup/backup_folders.h"
#include "maintenance/backup/backup_messages.h"
#include "maintenance/backup/restore_run.h"
#include "shell/form_style.h"

namespace balnex::maintenance {

vissza_form::vissza_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker)
    : modal_form(parent, QStringLiteral("Mentett adatok visszaállítása")),
      ctx_(ctx),
      picker_(picker) {
  QVBoxLayout* column = shell::form_column(this);
  folder_ = new QLabel(QStringLiteral("-"));
  folder_->setMinimumWidth(460);
  folder_->setFrameShape(QFrame::StyledPanel);
  column->addWidget(folder_);
  column->addWidget(new QLabel(QStringLiteral("Könyvtárnév: GYF_MENT_ÉÉÉÉHHNN_óóppmm")));
  choose_ = new QPushButton(QStringLiteral("Mentéskönyvtár kiválasztása "));
  column->addLayout(shell::button_row({choose_}));
  current_ = new QRadioButton(QStringLiteral("Aktuális elszám. kód"));
  all_ = new QRadioButton(QStringLiteral("Az összes elszám. kód"));
  // The group is exclusive by default, so checking one option unchecks the other. With one checked
  // from the start, exactly one scope is selected, and restore() needs to test only all_.
  auto* options = new QButtonGroup(this);
  options->addButton(current_);
  options->addButton(all_);
  current_->setChecked(true);
  column->addWidget(current_);
  column->addWidget(all_);
  restore_ = new QPushButton(QStringLiteral("Visszaállítás"));
  restore_->setEnabled(false);
  exit_ = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({restore_, exit_}));
  connect(choose_, &QPushButton::clicked, this, &vissza_form::choose);
  connect(restore_, &QPushButton::clicked, this, &vissza_form::restore);
  connect(exit_, &QAbstractButton::clicked, this, &QDialog::reject);
  shell::style_form(this);
  choose_->setFocus();
}

void vissza_form::choose() {
  const auto chosen =
      picker_.pick({.title = "Válasszon...", .start_folder = {}, .prompt = "Mentés könyvtár"});
  // A cancelled picker does not return early: it counts as an empty path, replaces the label's
  // text and goes through the same check, so an earlier choice is lost.
  const std::string path = chosen ? chosen->string() : std::string();
  folder_->setText(QString::fromStdString(path));
  const bool usable = names_backup_folder(path);
  // Set in both directions, so an unsuitable folder picked after a good one disables the button
  // again.
  restore_->setEnabled(usable);
  if (!usable) ctx_.mb.show(restore_wrong_folder_message());
}

void vissza_form::restore() {
  const std::string path = folder_->text().toStdString();
  // The path comes from the label, which starts as "-", so it is checked again here instead of
  // relying on the button's state alone.
  if (!names_backup_folder(path)) return;
  const restore_scope scope =
      all_->isChecked() ? restore_scope::all_codes : restore_scope::current_code;
  run_restore({*ctx_.areas, ctx_.env, ctx_.mb}, path, scope);
  // If the flag is not set, the window stays open and the user can choose another folder or scope.
  if (ctx_.env.menukilep) accept();
}

}  // namespace balnex::maintenance
