// fkimutat_run: the run of the statement of earlier treatments, from the
// selection of the period's prescriptions to the file and the message that
// it is written: what the window's "Kimutatás" starts, without the window.
// Qt-free.
#pragma once

#include "reports/statements/klista.h"
#include "reports/statements/statement_run.h"

namespace balnex::reports {

struct fkimutat_tables {
  store::tagged_table& forg;     // tag "datum"
  store::tagged_table& forgdat;  // tag "sorcikk"
  store::tagged_table& cikkek;   // tag "cikk"
  store::tagged_table& ceg;
};

// Without a prescription recorded in the period: "A megadott időszakban
// nem voltak kezelések!" (stop) and nothing_found. Otherwise the
// occasions are listed, the folder asked for, and the workbook
// "Kezelések<from>_<to>.XLSX" written there (a period whose occasions all
// lie after the closing date gives the headings and two totals of 0).
statement_end run_fkimutat(const fkimutat_tables& t, const fkimutat_request& r,
                           statement_services& s);

}  // namespace balnex::reports
