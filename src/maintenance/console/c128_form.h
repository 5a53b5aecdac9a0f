// c128_form: the table-change runner's window "Tábla-módosítások
// CODE-128-hoz": the command table's name ("proba" at the start), Start,
// and the result list the run fills (table_change_runner.h).
//
// Leaving the name box empty closes the window; a name for which the
// program folder holds no .DBF shows "Nincs " + name + ".DBF" and keeps the
// focus there. Start runs the list, shows "Sikeres konvertálás !" and
// closes the window. A failing command reaches the error handler.
#pragma once

#include <QPushButton>
#include <QTableWidget>

#include "maintenance/console/command_executor.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::maintenance::console {

class c128_form : public shell::modal_form {
  Q_OBJECT

 public:
  c128_form(QWidget* parent, shell::form_context& ctx);

  shell::line_box* table_box = nullptr;
  QPushButton* start_button = nullptr;
  shell::icon_button* exit_button = nullptr;
  QTableWidget* results = nullptr;

  void start();

 private:
  bool check_name(const std::string& name);

  shell::form_context& ctx_;
  command_executor commands_;
};

}  // namespace balnex::maintenance::console
