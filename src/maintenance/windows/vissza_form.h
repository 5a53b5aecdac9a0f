// vissza_form: the restore window "Mentett adatok visszaállítása": the
// backup folder chosen through the folder picker (a folder whose path
// lacks "GYF_MENT" is refused with "Nem megfelelő könyvtár"), the choice
// of the current code or all codes, and "Visszaállítás" running the
// restore (restore_run.h).
//
// "Visszaállítás" is usable only while the label holds a backup folder.
// A restore that has closed the program's container sets menukilep and
// closes the window; the main menu then closes and the program ends.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/folder_picker.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/modal_form.h"

namespace balnex::maintenance {

class vissza_form : public shell::modal_form {
  Q_OBJECT

 public:
  vissza_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker);

  QLabel* folder_label() const { return folder_; }
  QPushButton* choose_button() const { return choose_; }
  QRadioButton* current_option() const { return current_; }
  QRadioButton* all_option() const { return all_; }
  QPushButton* restore_button() const { return restore_; }
  QAbstractButton* exit_button() const { return exit_; }

 private:
  void choose();
  void restore();

  shell::form_context& ctx_;
  platform::folder_picker& picker_;
  QLabel* folder_ = nullptr;
  QPushButton* choose_ = nullptr;
  QRadioButton* current_ = nullptr;
  QRadioButton* all_ = nullptr;
  QPushButton* restore_ = nullptr;
  shell::icon_button* exit_ = nullptr;
};

}  // namespace balnex::maintenance
