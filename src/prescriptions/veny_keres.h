// veny_keres: the group-mode search run when the prescribing date box is
// left (installation setting csoportos): does the patient have another
// prescription written on the same day? When so, the form remembers it
// (masodveny) and proposes the redemption date of the second one (ujbdat):
// that prescription's prescribing date + 183 days, the first day of the
// 27th week. Qt-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "routines/date.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

inline constexpr int second_prescription_days = 183;

// Among the prescriptions with exactly this TAJ, the first in serial order
// that is not record `current_recno`, has another identifier than
// `identifier` and the prescribing date `fdat`: ujbdat = its prescribing
// date + 183 days. nullopt (masodveny stays false) when there is none, and
// when the TAJ or the prescribing date is empty (no patient, or no day, to
// compare).
std::optional<Date> veny_keres(store::tagged_table& forg, std::string_view taj,
                               std::uint32_t current_recno, std::string_view identifier, Date fdat);

}  // namespace balnex::prescriptions
