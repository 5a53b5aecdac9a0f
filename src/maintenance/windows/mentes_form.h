// mentes_form: the backup window "Mentés": the place chosen through the
// folder picker, "Adatok mentése" running the backup (backup_run.h), and
// the backup folder's full path shown in the place box afterwards.
//
// "Adatok mentése" is disabled until a place is chosen; cancelling the
// picker closes the window. The main menu opens it, and so does the
// year-end closing before it closes a year.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/folder_picker.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/modal_form.h"

namespace balnex::maintenance {

class mentes_form : public shell::modal_form {
  Q_OBJECT

 public:
  mentes_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker);

  QLineEdit* location_box() const { return location_; }
  QPushButton* choose_button() const { return choose_; }
  QPushButton* save_button() const { return save_; }
  QAbstractButton* exit_button() const { return exit_; }

 private:
  void choose();
  void save();

  shell::form_context& ctx_;
  platform::folder_picker& picker_;
  QLineEdit* location_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* save_ = nullptr;
  shell::icon_button* exit_ = nullptr;
};

}  // namespace balnex::maintenance
