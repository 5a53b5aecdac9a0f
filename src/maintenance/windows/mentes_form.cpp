/*
 * Lets the user choose a place and run a backup into it. The read-only place box is the only link
 * between the two steps: choosing writes the path there and enables saving, and saving reads the
 * path back from it.
 */
#include "maintenance/windows/mentes_form.h"

#include "maintenance/backup/backup_run.h"
#include "shell/form_style.h"

namespace balnex::maintenance {

mentes_form::mentes_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker)
    : modal_form(parent, QStringLiteral("Mentés")), ctx_(ctx), picker_(picker) {
  QVBoxLayout* column = shell::form_column(this);
  location_ = new QLineEdit;
  location_->setReadOnly(true);
  location_->setMinimumWidth(460);
  column->addWidget(location_);
  choose_ = new QPushButton(QStringLiteral("Mentés helyének kiválasztása"));
  save_ = new QPushButton(QStringLiteral("Adatok mentése"));
  // Saving starts disabled because the box is still empty; choose() is the only place that enables
  // it.
  save_->setEnabled(false);
  exit_ = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({choose_, save_, exit_}));
  connect(choose_, &QPushButton::clicked, this, &mentes_form::choose);
  connect(save_, &QPushButton::clicked, this, &mentes_form::save);
  connect(exit_, &QAbstractButton::clicked, this, &QDialog::reject);
  shell::style_form(this);
  choose_->setFocus();
}

void mentes_form::choose() {
  const auto chosen =
      picker_.pick({.title = "Válasszon...", .start_folder = {}, .prompt = "Mentés helye"});
  if (!chosen) {
    reject();
    return;
  }
  // Reached only with a chosen folder, so the box never receives an empty result from a cancelled
  // picker. Choosing again simply replaces the earlier path.
  location_->setText(QString::fromStdString(chosen->string()));
  save_->setEnabled(true);
  save_->setFocus();
}

void mentes_form::save() {
  // Needs ctx.areas to be set, since it is dereferenced here. Unless the outcome is done, the box
  // keeps its text, so pressing the button again tries the same place.
  const backup_result r =
      run_backup({*ctx_.areas, ctx_.clock, ctx_.mb}, location_->text().toStdString());
  if (r.outcome == backup_outcome::done)
    location_->setText(QString::fromStdString(r.folder.string()));
}

}  // namespace balnex::maintenance
