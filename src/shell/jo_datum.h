// jo_datum: the date rule of the calendar's multi-day marking.
//
// A treatment day may not lie before the day the prescription was
// redeemed. The caller that has a prescription open passes its redemption
// date; without one every date is allowed. A refused date is reported to
// the user here ("2024.10.01 nem megengedett!", exclamation icon, empty
// title), so the calendar only has to stop. Qt-free.
#pragma once

#include <functional>
#include <optional>

#include "routines/date.h"
#include "routines/message_box.h"

namespace balnex::shell {

[[nodiscard]] bool jo_datum(Date date, std::optional<Date> redeemed, message_box& mb);

// The rule bound to one redemption date, in the form the calendar takes.
// `mb` must outlive the returned function.
std::function<bool(Date)> jo_datum_rule(std::optional<Date> redeemed, message_box& mb);

}  // namespace balnex::shell
