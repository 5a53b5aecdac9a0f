// dbu_form: the service console "Szervíz műveletek": a command box, the
// history of the commands that succeeded (newest first), the button that
// empties the history and the exit button.
//
// A command typed and left with Enter goes to the command executor with
// the history closed; when it succeeds it is stored with the next number
// and the box is emptied; when it fails it stays in the box in red and is
// not stored. The executor's message and output show below the history.
// Up or Down empties the box and moves to the history; Enter or a double
// click on a history row copies its command into the box; Esc empties the
// box, or closes the console when the box is empty.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "maintenance/console/command_executor.h"
#include "maintenance/console/console_history.h"
#include "shell/cursor_grid.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::maintenance::console {

class dbu_form : public shell::modal_form {
  Q_OBJECT

 public:
  // `windows` opens the program's windows for OPEN (may be null).
  dbu_form(QWidget* parent, shell::form_context& ctx, window_opener* windows);

  shell::line_box* command_box = nullptr;
  shell::cursor_grid* history_grid = nullptr;
  QPushButton* clear_button = nullptr;
  shell::icon_button* exit_button = nullptr;
  QPlainTextEdit* output = nullptr;

  // Whether the box shows a failed command (in red).
  bool shows_failure() const { return failed_; }
  // Runs the command as Enter in the box does.
  void run_command();
  void exit_console();

 protected:
  void on_escape() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach_grid();
  void detach_grid();
  void show_failure(bool failed);
  void recall_row();
  void clear_history();

  shell::form_context& ctx_;
  console_history history_;
  command_executor executor_;
  QVBoxLayout* grid_place_ = nullptr;
  bool failed_ = false;
};

}  // namespace balnex::maintenance::console
