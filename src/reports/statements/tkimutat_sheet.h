// tkimutat_sheet: the worksheet of the treatment statement: company, range
// and the service asked for in rows 1 to 3, the title in row 4, the column
// headings over rows 5 and 6, one row per lista row from row 7 on. A total
// row's caption stands in columns A and B merged; every total row but a
// service's ("KC") is bold; a count or sum of 0 leaves its cell empty.
// Written from the top down, so the sheet may be written row by row.
// Qt-free.
#pragma once

#include <string>
#include <vector>

#include "platform/workbook.h"
#include "reports/statements/tlist.h"

namespace balnex::reports {

struct tkimutat_heading {
  std::string company;  // the institution's name, deciphered
  Date from, to;
  std::string cikk;          // the chosen code; "" for every service
  std::string service_text;  // what the service box shows
};

// The caption of a row mark ("KC" "Kezelésfajta napi összesen", ...); ""
// for any other text.
std::string tkimutat_row_caption(const std::string& mark);

// How many lista rows one sheet can hold.
int tkimutat_rows_that_fit();

// REQUIRES: lista.size() <= tkimutat_rows_that_fit().
void write_tkimutat_sheet(platform::worksheet& sheet, const tkimutat_heading& heading,
                          const std::vector<tkimutat_row>& lista);

}  // namespace balnex::reports
