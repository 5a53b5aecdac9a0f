/*
 * Prices the dated occasions of a prescription again under a new title and rebuilds each line's
 * amounts from them. leave_title_box settles the public-care number first and then starts the
 * repricing; the header totals are not touched here.
 */
#include "prescriptions/title_repricing.h"

#include "prescriptions/header_checks.h"
#include "prescriptions/pricing.h"
#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {

repricing_count reprice_after_title_change(const rx_tables& t, std::string_view sorszam, int jog,
                                           Date bdat) {
  repricing_count count;
  for (std::uint32_t line : rows_of(t.forgtet, sorszam)) {
    ++count.lines;
    const std::string cikk = raw_text(t.forgtet, line, "cikk");
    // A count of 0 is taken as positive. With menny -2 and occasions of 100 and 150 in far, ertek
    // becomes -250.
    const int sign = stored_count(t.forgtet, line, "menny") < 0 ? -1 : 1;
    const std::optional<service_prices> prices = find_service_prices(t.cikkek, cikk);
    Decimal ertek, tbtam, terit;
    for (std::uint32_t occasion : rows_of(t.forgdat, sorszam, cikk)) {
      const Date kdat = t.forgdat.record(occasion).date("kdat").value_or(Date{});
      // An undated occasion is neither priced, counted nor added.
      if (kdat.empty()) continue;
      if (prices) {
        write_occasion_amounts(t.forgdat, occasion, price_occasion(*prices, kdat, jog, bdat));
        ++count.priced;
      } else {
        ++count.unpriced;
      }
      // Read back from the row after pricing, so an occasion whose service has left the catalogue
      // still adds the amounts it already had.
      ertek += Decimal(sign) * stored_number(t.forgdat, occasion, "far");
      tbtam += Decimal(sign) * stored_number(t.forgdat, occasion, "tbft");
      terit += Decimal(sign) * stored_number(t.forgdat, occasion, "terit");
    }
    put_number(t.forgtet, line, "ertek", ertek);
    put_number(t.forgtet, line, "tbtam", tbtam);
    put_number(t.forgtet, line, "terit", terit);
    t.forgtet.replace_text(line, "afa", "");
  }
  return count;
}

title_box_left leave_title_box(const rx_tables& t, std::uint32_t forg_recno, int jog, Date bdat) {
  title_box_left left;
  left.public_care_enabled = public_care_box_enabled(jog);
  if (!left.public_care_enabled) t.forg.replace_text(forg_recno, "kgyszam", "");
  left.repriced = reprice_after_title_change(t, raw_text(t.forg, forg_recno, "sorszam"), jog, bdat);
  return left;
}

}  // namespace balnex::prescriptions
