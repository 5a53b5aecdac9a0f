// catalogue_reports: the printed lists of the services ("cikkek") and of
// the fund catalogue ("oep"): their layouts and their rows, read from a
// table in the order of the pointer given.
//
// The forms' print buttons hand both to the report writer. Qt-free.
#pragma once

#include <string>

#include "routines/date.h"
#include "shell/report/report_layout.h"
#include "shell/report/vector_report_rows.h"
#include "store/cursor/cursor.h"

namespace balnex::masterdata {

// Columns: code, name, category, consumer price, TB price, support class,
// support, VAT class, legal titles (jogki).
report_layout service_report_layout(const std::string& institution, Date printed);
report_layout oep_report_layout(const std::string& institution, Date printed);

// Every visible record of the pointer's table in the pointer's order; the
// pointer itself does not move. Fields in the order of the layouts'
// columns.
vector_report_rows catalogue_report_rows(store::cursor& pointer);

}  // namespace balnex::masterdata
