// calendar_form: the calendar picker window `myform`.
//
// Shows the calendar model as a month grid with month and year lists,
// previous/next/today buttons, the month-lock label and the exit and done
// buttons, and forwards every key and click to the model. The window sees
// the calendar's keys (arrows, Enter, PgUp, PgDn, Home, Esc) before its
// controls. When it closes, the result is in the environment's coutdate.
// run_calendar() is the way callers open it.
#pragma once

#include <array>
#include <string>

#include "shell/calendar_model.h"
#include "shell/form_context.h"
#include "shell/modal_form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace balnex::shell {

class calendar_cell_widget;

class calendar_form : public modal_form {
  Q_OBJECT

 public:
  calendar_form(QWidget* parent, form_context& ctx, calendar_request request);

  calendar_model& model() { return model_; }
  calendar_cell_widget* cell_widget(int i) const { return cells_.at(i); }
  QComboBox* month_list() const { return month_list_; }
  QComboBox* year_list() const { return year_list_; }
  QPushButton* previous_button() const { return previous_; }
  QPushButton* next_button() const { return next_; }
  QPushButton* today_button() const { return today_; }
  QPushButton* exit_button() const { return exit_; }
  QPushButton* done_button() const { return done_; }
  QLabel* lock_label() const { return lock_label_; }

 protected:
  void on_escape() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool handle_key(int key);
  void sync();
  void finish();

  form_context& ctx_;
  calendar_model model_;
  std::array<calendar_cell_widget*, calendar_model::cell_count> cells_{};
  std::array<QPushButton*, 7> heads_{};
  QComboBox* month_list_ = nullptr;
  QComboBox* year_list_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* today_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* done_ = nullptr;
  QLabel* lock_label_ = nullptr;
  bool finished_ = false;
};

// Opens the calendar modally and waits; stores the result in
// ctx.env.coutdate and returns it.
std::string run_calendar(QWidget* parent, form_context& ctx, calendar_request request);

}  // namespace balnex::shell
