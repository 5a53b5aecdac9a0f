// count_limits: the checks of a line's two counts, "Felírt" (treatments
// prescribed, forgtet.fmenny) and "Elvégzendő" (treatments to settle,
// forgtet.menny). A service code whose last character is "0" may be
// prescribed up to 52 times, any other up to 20. Every message has the
// exclamation icon and the title "Hiba"; each check blocks: the focus stays
// in the box until the count is corrected.
//
// Esc in either box is the window's business (it abandons the line's
// typing and goes back to the grid) and never reaches these checks.
// Qt-free.
#pragma once

#include <string_view>

#include "prescriptions/leave_verdict.h"

namespace balnex::prescriptions {

// 52 or 20.
int treatment_limit(std::string_view cikk);

// "Felírt": more than 0 and within the limit. When it passes, the form
// proposes the same count in "Elvégzendő" and moves there (with okjog;
// without it, to the service name box).
leave_verdict prescribed_count_leave(int fmenny, std::string_view cikk);

// "Elvégzendő": more than 0, not above the prescribed count, within the
// limit. When it passes and okjog holds, the line's occasion rows are
// brought to the count (occasion_rows.h).
leave_verdict settled_count_leave(int menny, int fmenny, std::string_view cikk);

}  // namespace balnex::prescriptions
