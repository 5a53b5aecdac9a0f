// fkimutat_sheet: the worksheet of the statement of earlier treatments:
// company, period and closing date in rows 1 to 3, the title in row 4,
// the column headings over rows 5 and 6, one row per listed occasion from
// row 7 on, then the total of the net support and the total of the
// correction items. Every cell is written from the top down, so the sheet
// may be written row by row. Qt-free.
#pragma once

#include <string>

#include "platform/workbook.h"
#include "reports/statements/klista.h"

namespace balnex::reports {

struct fkimutat_heading {
  std::string company;  // the institution's name, deciphered
  Date from, to, closing;
};

// How many occasions one sheet can list (with its two total rows).
int fkimutat_rows_that_fit();

// REQUIRES: k.rows.size() <= fkimutat_rows_that_fit().
void write_fkimutat_sheet(platform::worksheet& sheet, const fkimutat_heading& heading,
                          const klista& k);

}  // namespace balnex::reports
