// frissites_form: "Rendszerfrissítés / állomány letöltés FTP-ről", the
// online update and the download of a named file (update_session.h does
// the work; this window holds the boxes and shows the messages).
//
// The four connection boxes show the settings files, or the installation's
// defaults; "Rögzít" writes them. "Letöltés és frissítés" checks the server
// and, for a newer signed program, starts execopy and ends the program
// through `end_program`. "Letöltés" fetches the named file into "Cél-mappa:".
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "maintenance/update/update_session.h"
#include "platform/folder_picker.h"
#include "platform/ftp_client.h"
#include "shell/form_context.h"
#include "shell/modal_form.h"

namespace balnex::maintenance::update {

class frissites_form : public shell::modal_form {
  Q_OBJECT
 public:
  frissites_form(QWidget* parent, shell::form_context& ctx, platform::ftp_client& client,
                 platform::folder_picker& picker, std::function<void()> end_program);

  // For tests: the boxes and buttons by their captions.
  QLineEdit* server_box() const { return server_; }
  QLineEdit* folder_box() const { return folder_; }
  QLineEdit* user_box() const { return user_; }
  QLineEdit* password_box() const { return password_; }
  QLineEdit* file_name_box() const { return file_name_; }
  QLineEdit* target_box() const { return target_; }
  QLabel* version_label() const { return version_; }
  QPushButton* record_button() const { return record_; }
  QPushButton* update_button() const { return update_; }
  QPushButton* download_button() const { return download_; }
  QPushButton* browse_button() const { return browse_; }

  // What leaving "Cél-mappa:" does; true when the folder exists.
  bool leave_target();
  void record();
  void update();
  void download();

 private:
  connection_settings boxes() const;
  void show_all(const std::vector<update_message>& messages);
  // The progress messages of a session, as self-closing message windows.
  update_notice notice();
  // The password is about to cross the network in the clear: the user is
  // told first.
  void warn_of_plain_ftp();

  shell::form_context& ctx_;
  platform::ftp_client& client_;
  platform::folder_picker& picker_;
  std::function<void()> end_program_;
  std::filesystem::path program_folder_;
  installation_settings installation_;
  QLineEdit *server_, *folder_, *user_, *password_, *file_name_, *target_;
  QLabel* version_;
  QPushButton *record_, *update_, *download_, *browse_, *exit_;
};

}  // namespace balnex::maintenance::update
