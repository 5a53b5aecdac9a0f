// statement_dates: the checks of the statements' date boxes, run when a
// box is left with the keyboard (leaving it with the mouse skips them, so
// a user can always get to another box first). The empty date counts as
// the earliest. Qt-free.
#pragma once

#include "routines/date.h"

namespace balnex::reports {

// fkimutat: the period's end may not be before its start, and the closing
// date of the earlier period may not be after the period's end.
[[nodiscard]] bool fkimutat_to_date_ok(Date from, Date to);
[[nodiscard]] bool fkimutat_closing_date_ok(Date to, Date closing);

// tkimutat: neither end of the range may be empty, and its end may not be
// before its start.
[[nodiscard]] bool tkimutat_from_date_ok(Date from);
[[nodiscard]] bool tkimutat_to_date_ok(Date from, Date to);

}  // namespace balnex::reports
