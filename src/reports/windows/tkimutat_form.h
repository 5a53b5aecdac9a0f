// tkimutat_form: the window of the treatment statement ("Teljesített  OEP-es
// kezelések kimutatása Excel táblában"), opened from the menu button
// "Időszaki kezelések".
//
// The range's two dates are checked when left by a key (neither empty, the
// end not before the start). Leaving the service box clears the code box;
// then "*" means every service and the box says "Minden kezelés"; an empty
// box means every service too; any other text opens the service lookup (cikker, in name order), whose code goes
// into the code box with the service's name into the text box; without a
// code the statement counts every service. "Kimutatás" runs the statement
// (tkimutat_run.h); the window closes once the file is written and stays
// open otherwise. It holds forgdat, forg, cikkek and ceg open, shared,
// while it is open.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "masterdata/catalogue/form_tables.h"
#include "platform/folder_picker.h"
#include "routines/date.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::reports {

class tkimutat_form final : public shell::modal_form {
  Q_OBJECT

 public:
  tkimutat_form(QWidget* parent, shell::form_context& ctx, platform::folder_picker& picker);

  shell::date_box* from = nullptr;
  shell::date_box* to = nullptr;
  shell::line_box* service = nullptr;
  QLineEdit* code = nullptr;  // read-only: the chosen service's code, blank for every service
  QLineEdit* excel_place = nullptr;
  QLabel* notice = nullptr;
  QPushButton* run_button = nullptr;  // "Kimutatás"
  QPushButton* exit_button = nullptr;

  void done(int result) override;

 private:
  void choose_service();
  void run();

  shell::form_context& ctx_;
  platform::folder_picker& picker_;
  masterdata::form_tables tables_;
  Date from_, to_;
};

}  // namespace balnex::reports
