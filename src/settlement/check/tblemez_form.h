// tblemez_form: the window "TB. adatellenőrzés": the user picks a fund
// header or data file, sees its path with the month and period its name
// gives, and "OK" reads it (tbfej for a name beginning with FEJ, tbfor for
// any other) and opens the header viewer or the data viewer on it. Every
// reading failure is told and ends the check with the file untouched; a
// damaged data file is told and still shown, with its marker row.
//
// The file is chosen through the platform's file-open dialog (the Qt one
// unless a test gives its double), starting in tb_path. A dialog closed
// without a file closes this window too.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/file_open_dialog.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/modal_form.h"

namespace balnex::settlement::check {

class tblemez_form final : public shell::modal_form {
  Q_OBJECT

 public:
  tblemez_form(QWidget* parent, shell::form_context& ctx, platform::file_open_dialog* dialog = nullptr);

  QPushButton* choose = nullptr;
  QLineEdit* path_box = nullptr;
  QLabel* period = nullptr;
  QPushButton* ok = nullptr;
  shell::icon_button* exit = nullptr;

  const std::filesystem::path& chosen() const { return chosen_; }
  // Runs a viewer; QDialog::exec unless a test looks at the viewer instead.
  std::function<int(QDialog&)> run_viewer = [](QDialog& viewer) { return viewer.exec(); };

 private:
  void choose_file();
  void read_chosen();
  void read_header();
  void read_data();

  shell::form_context& ctx_;
  std::unique_ptr<platform::file_open_dialog> own_dialog_;
  platform::file_open_dialog* dialog_;
  std::filesystem::path chosen_;
};

}  // namespace balnex::settlement::check
