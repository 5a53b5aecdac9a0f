// evzaras_form: the year-end closing window "Éves zárás": the year to
// close (the current year at opening), the date that becomes the last
// closed settlement date (ceg.tbzar at opening; a right-click opens the
// calendar), the reminder to back up first, and "Éves zárás" running the
// closing (year_end_closing.h).
//
// Shown for the first time, it opens the backup window on top of itself.
// Both buttons are disabled while the closing runs and usable again after
// a refusal, so the user can correct the year or leave. A closing that is
// done (or broken off after its tables took over) ends the program at once
// through `end_program`.
#pragma once

#include <QPushButton>
#include <functional>

#include "platform/folder_picker.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"

namespace balnex::maintenance {

class evzaras_form : public shell::modal_form {
  Q_OBJECT

 public:
  // REQUIRES: ctx.areas with the current container, ctx.drives.
  evzaras_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker,
               std::function<void()> end_program);

  shell::number_box* year_box() const { return year_; }
  shell::date_box* date_box() const { return date_; }
  QPushButton* close_button() const { return close_; }
  QAbstractButton* exit_button() const { return exit_; }
  // The backup window while it is open over this one (tests answer it).
  QDialog* backup_window() const { return backup_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void open_backup();
  void close_year();

  shell::form_context& ctx_;
  platform::folder_picker& picker_;
  std::function<void()> end_program_;
  shell::number_box* year_ = nullptr;
  shell::date_box* date_ = nullptr;
  QPushButton* close_ = nullptr;
  shell::icon_button* exit_ = nullptr;
  QDialog* backup_ = nullptr;
  bool shown_ = false;
};

}  // namespace balnex::maintenance
