// fkimutat_form: the window of the statement of earlier treatments
// ("Adott időszakban elszámolt, előző időszakban lezajlott kezelések"),
// opened from the menu button "Elszámolt| korábbi kezelések".
//
// Three dates: the settlement period and the closing date of the earlier
// period, each checked when left by a key (the period's end not before its
// start, the closing date not after the period's end). Leaving the closing
// date by a key enables "Kimutatás" and moves there. "Kimutatás" runs the
// statement (fkimutat_run.h); the window closes once the file is written,
// and starts over with empty dates when there was nothing to list or no
// folder was chosen. It holds forg, forgdat, cikkek and ceg open while it
// is open.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "masterdata/catalogue/form_tables.h"
#include "platform/folder_picker.h"
#include "routines/date.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/modal_form.h"

namespace balnex::reports {

class fkimutat_form final : public shell::modal_form {
  Q_OBJECT

 public:
  fkimutat_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker);

  shell::date_box* from = nullptr;
  shell::date_box* to = nullptr;
  shell::date_box* closing = nullptr;
  QLineEdit* excel_place = nullptr;  // disabled: where the statements go by default
  QLabel* notice = nullptr;          // shown while the statement is made
  QPushButton* run_button = nullptr;  // "Kimutatás"
  QPushButton* exit_button = nullptr;

  void done(int result) override;

 private:
  void run();
  void start_over(bool run_enabled);
  void set_working(bool working);

  shell::form_context& ctx_;
  platform::folder_picker& picker_;
  masterdata::form_tables tables_;
  Date from_, to_, closing_;
};

}  // namespace balnex::reports
