/*
 * Adds up the amounts of a prescription's lines and stores the sums in its header record.
 */
#include "prescriptions/totals.h"

#include <string>

#include "prescriptions/leave_verdict.h"
#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {

bool summaft(const rx_tables& t, std::uint32_t forg_recno, message_box& mb) {
  const std::string sorszam = raw_text(t.forg, forg_recno, "sorszam");
  const std::vector<std::uint32_t> lines = rows_of(t.forgtet, sorszam);
  if (lines.empty()) {
    mb.show(exclamation(no_treatment_text, "Figyelem!"));
    return false;
  }
  // The lines' amounts are added as stored, so a negative line reduces the total: 1000 and -400 in
  // ertek give 600 in sertek. The header is written only after the last line is read.
  Decimal sertek, stbtam, sterit;
  for (std::uint32_t line : lines) {
    sertek += stored_number(t.forgtet, line, "ertek");
    stbtam += stored_number(t.forgtet, line, "tbtam");
    sterit += stored_number(t.forgtet, line, "terit");
  }
  put_number(t.forg, forg_recno, "sertek", sertek);
  put_number(t.forg, forg_recno, "stbtam", stbtam);
  put_number(t.forg, forg_recno, "sterit", sterit);
  return true;
}

}  // namespace balnex::prescriptions
