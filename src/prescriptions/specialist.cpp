/*
 * Turns a recommendation date into the two-digit month count for forg.szjdat, checking the order
 * of the dates first so that the count is never negative.
 */
#include "prescriptions/specialist.h"

#include "routines/decimal.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {

int specialist_months(Date recommendation, Date prescribing) {
  // From 2023.11 to 2024.02 this is 12 - 9 = 3, stored as "03".
  const int months = 12 * (prescribing.year() - recommendation.year()) +
                     (prescribing.month() - recommendation.month());
  // 96 stays 96 and 97 becomes 99, so the result keeps to two digits.
  return months > 96 ? 99 : months;
}

std::string szjdat_text(int months) { return STRZERO(Decimal(months), 2); }

recommendation_left recommendation_leave(Date recommendation, Date prescribing) {
  if (recommendation.empty() || prescribing.empty()) return {};
  if (recommendation > prescribing)
    return {leave_verdict::block(exclamation(recommendation_too_late_text, "Hiba")), std::nullopt};
  return {leave_verdict::pass(), szjdat_text(specialist_months(recommendation, prescribing))};
}

}  // namespace balnex::prescriptions
