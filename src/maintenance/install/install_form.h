// install_form: the developer's window "Install": the institution's
// settlement code, name and address, the scrambled name and code as ceg
// will keep them, and the drive the new installation goes onto
// (installation.h does the work).
//
// Leaving the code or the name box shows its scrambled form. OK installs,
// shows "Sikeres installálás !" and closes; a refusal or a failure of the
// drive or a folder is shown with its text and the window stays open with
// the entries as typed. The exit button closes without doing anything.
#pragma once

#include <QPushButton>
#include <filesystem>

#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::maintenance {

class install_form : public shell::modal_form {
  Q_OBJECT

 public:
  install_form(QWidget* parent, shell::form_context& ctx, std::filesystem::path template_folder);

  shell::line_box* code_box = nullptr;
  shell::line_box* name_box = nullptr;
  shell::line_box* postcode_box = nullptr;
  shell::line_box* town_box = nullptr;
  shell::line_box* street_box = nullptr;
  shell::line_box* scrambled_name_box = nullptr;
  shell::line_box* scrambled_code_box = nullptr;
  shell::line_box* drive_box = nullptr;
  QPushButton* ok_button = nullptr;
  shell::icon_button* exit_button = nullptr;

  void ok();

 private:
  void show_scrambled();

  shell::form_context& ctx_;
  std::filesystem::path template_folder_;
};

}  // namespace balnex::maintenance
