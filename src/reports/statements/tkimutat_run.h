// tkimutat_run: the run of the treatment statement, from counting the
// occasions to the file and the message that it is written: what the
// window's "Kimutatás" starts, without the window. Qt-free.
#pragma once

#include <string>

#include "reports/statements/statement_run.h"
#include "reports/statements/tlist.h"

namespace balnex::reports {

struct tkimutat_tables {
  store::tagged_table& forgdat;
  store::tagged_table& cikkek;  // tag "cikk"
  store::tagged_table& ceg;
};

// Without an occasion to count: "A megadott paraméterek alapján" and
// "nincs kimutatható forgalom!" on two lines (exclamation) and
// nothing_found. Otherwise the folder is asked for and the workbook
// "Teljesített kezelések <from>_<to>.XLSX" written there. `service_text`
// is what the service box shows, for the sheet's third row.
statement_end run_tkimutat(const tkimutat_tables& t, const tkimutat_request& r,
                           const std::string& service_text, statement_services& s);

}  // namespace balnex::reports
