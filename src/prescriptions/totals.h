// totals: summaft, the prescription's totals in its header (forg.sertek,
// stbtam, sterit) as the sums of its lines' value, support and patient
// payment. It runs when the occasions window closes, after a line is
// deleted, and in the form's Save hooks; its answer never stops a Save.
// Qt-free.
#pragma once

#include <cstdint>
#include <string_view>

#include "prescriptions/rx_tables.h"
#include "routines/message_box.h"

namespace balnex::prescriptions {

inline constexpr std::string_view no_treatment_text = "Nincs rögzített kezelés.";

// Header record `forg_recno`: without a line, shows "Nincs rögzített
// kezelés." (exclamation icon, title "Figyelem!"), leaves the totals as
// they are and answers false; otherwise stores the sums and answers true.
bool summaft(const rx_tables& t, std::uint32_t forg_recno, message_box& mb);

}  // namespace balnex::prescriptions
