/*
 * Tests the 183-day limit before the 30-day one, so a date draws one message at most: prescribed
 * on 1 March, 31 March passes and 1 April gets the late warning.
 */
#include "prescriptions/redemption.h"

namespace balnex::prescriptions {

leave_verdict redemption_leave(Date redemption, Date prescribing) {
  if (redemption.empty() || prescribing.empty()) return leave_verdict::pass();
  if (redemption < prescribing || redemption > prescribing.add_days(longest_redemption_days))
    return leave_verdict::warn(exclamation(wrong_redemption_text, "Hiba"));
  if (redemption > prescribing.add_days(plain_redemption_days))
    return leave_verdict::warn(exclamation(late_redemption_text, "Figyelmeztetés!!"));
  return leave_verdict::pass();
}

}  // namespace balnex::prescriptions
