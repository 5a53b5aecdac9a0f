/*
 * Fills a line's undated rows with the picked days and prices the dated rows one by one. Order,
 * numbering and sums are left to summaz, which runs last because it moves the finished amounts
 * along with their dates.
 */
#include "prescriptions/occasions/rogzit.h"

#include <algorithm>
#include <optional>

#include "prescriptions/occasions/summaz.h"
#include "prescriptions/pricing.h"
#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {

std::vector<Date> picked_days(std::string_view answer) {
  std::vector<Date> days;
  // The step of 11 is a date and its separator: the second date starts at 11, the third at 22. The
  // last separator may be absent.
  for (std::size_t at = 0; at < answer.size(); at += 11) {
    const std::optional<Date> d = Date::parse_text(answer.substr(at, 10));
    if (!d || d->empty()) break;
    days.push_back(*d);
  }
  std::sort(days.begin(), days.end());
  return days;
}

int rogzit(const rx_tables& t, const occasion_line& line, std::span<const Date> days, int jog,
           Date bdat, occasion_values& v) {
  store::tagged_table& f = t.forgdat;
  v.forgdati.clear();
  std::size_t next = 0;
  for (std::uint32_t recno : rows_of(f, line.sorszam, line.cikk)) {
    Date kdat = f.record(recno).date("kdat").value_or(Date{});
    if (kdat.empty() && next < days.size()) {
      // Surplus days are dropped: three days for two empty rows record the earliest two, and the
      // answer is 2.
      kdat = days[next++];
      f.replace_date(recno, "kdat", kdat);
      --v.uressor;
    }
    // A service gone from the catalogue leaves the row's amounts as they were.
    if (!kdat.empty()) tbszamol(f, recno, t.cikkek, jog, bdat);
  }
  summaz(t, line, v);
  return int(next);
}

void remove_date(const rx_tables& t, const occasion_line& line, std::uint32_t recno,
                 occasion_values& v) {
  clear_occasion(t.forgdat, recno);
  summaz(t, line, v);
}

}  // namespace balnex::prescriptions
