// typing_aids: what the prescription form types ahead when the user
// enters a date box or the ÁNTSZ box, so that a bath treating groups
// (installation setting csoportos) types only what differs from the last
// prescription. The remembered values (feldat, bedat, antsz of the first
// prescription saved since the form opened) exist only in group mode; the
// caller passes nullopt or an empty value otherwise. Qt-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "routines/date.h"

namespace balnex::prescriptions {

// What entering a box does: put a whole value in, or type keys ahead.
struct entry_aid {
  std::optional<Date> set_to;  // the box takes this date
  std::string typed_ahead;     // keys typed into the box ("2024.03" or "2024")
  bool empty() const { return !set_to && typed_ahead.empty(); }
};

// Prescribing date box: a remembered prescribing date types its year, a
// dot and its two-digit month; otherwise an empty box gets the year of the
// record date.
entry_aid prescribing_date_entry(Date remembered_feldat, Date box, Date record_date);

// Redemption date box: after veny_keres found a second prescription, the
// box takes the proposed ujbdat; otherwise as for the prescribing date,
// with the remembered redemption date.
entry_aid redemption_date_entry(std::optional<Date> ujbdat, Date remembered_bedat, Date box,
                                Date record_date);

// Entering an empty ÁNTSZ box: when the stamp number remembered when the
// identifier box was last left (eorvos) is the one of the identifier now
// in the box, the remembered ÁNTSZ identifier; nullopt otherwise.
std::optional<std::string> antsz_entry(std::string_view box, std::string_view eorvos,
                                       std::string_view identifier,
                                       std::string_view remembered_antsz);

}  // namespace balnex::prescriptions
