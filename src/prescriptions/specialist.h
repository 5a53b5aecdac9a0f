// specialist: the specialist's recommendation on a prescription: the
// months from the recommendation date (a value of the form, not stored) to
// the prescribing date, kept in forg.szjdat as two digits. Qt-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "prescriptions/leave_verdict.h"
#include "routines/date.h"

namespace balnex::prescriptions {

inline constexpr std::string_view recommendation_too_late_text =
    "Nem lehet a Felírás dátumánál későbbi!";

// Whole calendar months between the two dates, the days not counted:
// 12 × (year difference) + (month difference); above 96 it is 99.
// REQUIRES: neither date is empty.
int specialist_months(Date recommendation, Date prescribing);

// The months as forg.szjdat holds them: two digits ("03", "99").
std::string szjdat_text(int months);

struct recommendation_left {
  leave_verdict result;
  // The new forg.szjdat; nullopt when either date is empty (the stored
  // months stay as they were) or the check blocks.
  std::optional<std::string> szjdat;
};
// Leaving the recommendation date box: a date later than the prescribing
// date blocks ("Nem lehet a Felírás dátumánál későbbi!", exclamation icon,
// title "Hiba").
recommendation_left recommendation_leave(Date recommendation, Date prescribing);

}  // namespace balnex::prescriptions
