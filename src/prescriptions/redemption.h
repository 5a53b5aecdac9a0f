// redemption: the window in which a prescription may be redeemed, checked
// when the redemption date box is left. Both messages are warnings: the
// prescription can be saved, and the settlement run checks it again.
// Qt-free.
#pragma once

#include <string_view>

#include "prescriptions/leave_verdict.h"
#include "routines/date.h"

namespace balnex::prescriptions {

inline constexpr std::string_view wrong_redemption_text = "Hibás beváltás dátum !";
inline constexpr std::string_view late_redemption_text =
    "30-183 nap közötti vény beváltási dátum csak 18 éves kor alatti csoportos gyógyúszás "
    "ellátás esetén lehet !";

// Days after the prescribing date: up to 30 are plain, 31 to 183 only for
// group swimming therapy of minors, beyond 183 (or before the prescribing
// date) wrong.
inline constexpr int plain_redemption_days = 30;
inline constexpr int longest_redemption_days = 183;

// Earlier than the prescribing date or later than it + 183 days: "Hibás
// beváltás dátum !" (exclamation icon, title "Hiba"); later than + 30
// days: the 30-183-day warning (exclamation icon, title "Figyelmeztetés!!").
// With either date empty there is nothing to compare: pass.
leave_verdict redemption_leave(Date redemption, Date prescribing);

}  // namespace balnex::prescriptions
