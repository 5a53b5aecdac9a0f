// service_takeover: "Beléptetés", a fund catalogue entry taken over as a
// new service of the settlement code.
//
// Called by the fund catalogue form with its catalogue pointer on the
// entry. The new service starts with its old price set equal to the
// current one, and with the consumer price as its TB price. The services
// table is one of the company's database tables, so the new record is
// written in a transaction of its own (when none is open), whole or not
// at all. Qt-free.
#pragma once

#include <string_view>

#include "store/cursor/work_area.h"

namespace balnex::masterdata {

enum class takeover_result { added, exists };

inline constexpr std::string_view takeover_exists_text = "Már szerepel a törzsben.";
inline constexpr std::string_view takeover_exists_title = "Létező TTT kód!";

// Adds the entry at `oep`'s current record to the services of `cikkek`,
// unless a (visible) service has its code already; then nothing changes.
// The catalogue pointer does not move; the services pointer is on the new
// service after an add. REQUIRES: oep is on a record.
takeover_result take_over_entry(store::work_areas& areas, store::cursor& oep,
                                store::work_area& cikkek);

}  // namespace balnex::masterdata
