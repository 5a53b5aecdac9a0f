/*
 * Compares with strict < and > only, so equal dates pass: a period from 2024.10.01 to 2024.10.01
 * is accepted.
 */
#include "reports/statements/statement_dates.h"

namespace balnex::reports {

bool fkimutat_to_date_ok(Date from, Date to) { return !(to < from); }

bool fkimutat_closing_date_ok(Date to, Date closing) { return !(closing > to); }

bool tkimutat_from_date_ok(Date from) { return !from.empty(); }

bool tkimutat_to_date_ok(Date from, Date to) { return !to.empty() && !(to < from); }

}  // namespace balnex::reports
