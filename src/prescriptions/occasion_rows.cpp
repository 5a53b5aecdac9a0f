/*
 * Adjusts a line's occasion rows only at the end of their order: surplus rows are deleted there
 * and missing ones appended, while the rows kept are not touched. At most one of the two loops
 * runs.
 */
#include "prescriptions/occasion_rows.h"

#include <vector>

#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {

occasion_change bring_occasions_to_count(store::tagged_table& forgdat, std::string_view sorszam,
                                         std::string_view cikk, int n) {
  const std::vector<std::uint32_t> rows = rows_of(forgdat, sorszam, cikk);
  const int c = int(rows.size());
  occasion_change change;
  for (int i = n; i < c; ++i) {
    forgdat.delete_record(rows[std::size_t(i)]);
    ++change.deleted;
  }
  // With 3 rows and n = 5 this appends ksor 4 and 5; with n = 2 the loop above deleted the third
  // row instead.
  for (int k = c + 1; k <= n; ++k) {
    store::record_buffer r = forgdat.new_record();
    r.set_raw("sorszam", sorszam);
    r.set_text("cikk", cikk);
    r.set_number("ksor", k);
    for (const char* amount : {"far", "tbar", "tbft", "kvaft", "etbft", "terit"})
      r.set_number(amount, 0);
    forgdat.append(r);
    ++change.appended;
  }
  return change;
}

occasion_change bring_line_occasions_to_count(const rx_tables& t, std::uint32_t line, int n) {
  return bring_occasions_to_count(t.forgdat, raw_text(t.forgtet, line, "sorszam"),
                                  text_of(t.forgtet, line, "cikk"), n);
}

}  // namespace balnex::prescriptions
