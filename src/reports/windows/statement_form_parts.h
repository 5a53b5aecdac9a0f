// statement_form_parts: what both statement windows are made of: a date
// box with the calendar, the two dates of a range on one line, and their
// common lower part. Keyboard-only checks come from keyboard_leave.h.
#pragma once

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "reports/windows/keyboard_leave.h"
#include "routines/date.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/form_style.h"
#include "shell/modal_form.h"

namespace balnex::reports {

// The lower part both windows share: the disabled "Excel tábla helye:"
// row at the end of their grid, the notice, and the buttons "Kimutatás"
// and "Kilépés" (which closes the window without a check); the window is
// styled and kept above the other windows.
struct statement_form_bottom {
  QLineEdit* excel_place;
  QLabel* notice;  // "Kis türelmet, adatállományok feldolgozása!", hidden until a run
  QPushButton* run_button;
  QPushButton* exit_button;
};
statement_form_bottom finish_statement_form(shell::modal_form* window, shell::field_grid* grid);

// Bound to `value`; a right-click opens the calendar (2020 to 2050).
shell::date_box* statement_date_box(shell::form_context& ctx, Date& value);
QLayout* date_range(shell::date_box* from, shell::date_box* to);

}  // namespace balnex::reports
