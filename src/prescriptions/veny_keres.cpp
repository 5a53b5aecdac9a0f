#include "prescriptions/veny_keres.h"

#include <string>

#include "prescriptions/rx_rows.h"
#include "prescriptions/rx_tables.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {

std::optional<Date> veny_keres(store::tagged_table& forg, std::string_view taj,
                               std::uint32_t current_recno, std::string_view identifier,
                               Date fdat) {
  if (trim_both(taj).empty() || fdat.empty()) return std::nullopt;
  const std::string other_identifier(trim_right(identifier));
  // Every match has the prescribing date in the box, so the first in
  // serial order proposes the same date as any other.
  for (std::uint32_t recno : exact_matches(forg, taj_tag, "taj", taj)) {
    if (recno == current_recno) continue;
    const store::record_view r = forg.record(recno);
    if (r.text_trimmed("orvos") == other_identifier) continue;
    if (r.date("fdat").value_or(Date{}) == fdat) return fdat.add_days(second_prescription_days);
  }
  return std::nullopt;
}

}  // namespace balnex::prescriptions
