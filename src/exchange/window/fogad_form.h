// fogad_form: the import window "Vények fogadása".
//
// Opening takes forg, forgtet and forgdat for exclusive use (and ceg),
// adds rcpsor to forg when it is missing and presets the drive; a preset
// G: is checked at once. Choosing or leaving the drive checks the medium;
// "OK" runs the import (import_rules.h) with the numbering's progress
// window and the count line, and closes the window whatever came of it.
// On a code that does not exchange prescriptions the window says so and
// closes without opening a table.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "exchange/import_rules.h"
#include "exchange/window/exchange_window_parts.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::exchange {

class fogad_form final : public shell::modal_form {
  Q_OBJECT

 public:
  fogad_form(QWidget* parent, shell::form_context& ctx);
  ~fogad_form() override;

  drive_list* drives = nullptr;
  shell::line_box* bedat_box = nullptr;
  QLabel* info_line = nullptr;
  QPushButton* ok_button = nullptr;
  shell::icon_button* exit_button = nullptr;

  bool usable() const { return usable_; }
  // The last import; outcome failed before "OK".
  const import_result& result() const { return result_; }
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void open_tables();
  void build();
  void check_drive();
  void run();

  shell::form_context& ctx_;
  window_tables tables_;
  bool usable_ = false;
  Date bedat_;
  import_result result_;
};

}  // namespace balnex::exchange
