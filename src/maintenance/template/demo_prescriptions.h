// demo_prescriptions: the sample prescriptions of the demo installation.
//
// Internal to the demo installation. Writes prescriptions whose headers,
// lines and occasions agree with each other as the prescription form would
// leave them: each line has as many occasions as its count, the dated ones
// first in date order, each dated occasion priced under the title
// Normatív from the current price set of its service, and the line and
// header totals are the sums of the occasions.
//
// So that a newcomer can settle at once, most of them are finished cures
// recorded in the settlement period the run proposes on the day the demo
// is made (demo_period), passing every check; two of that period show the
// error list with everyday faults (a cure still in progress, a birth date
// not recorded); two more were recorded today, in the open period, and
// have no treatment yet.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::maintenance {

// A service as the demo's services table holds its current price set.
struct demo_service {
  std::string cikk, cikknev, kisz;
  Decimal far, tbar, tbft;
  std::string tbsz, afa;
};

// The period the settlement run proposes on `today` (two settlements a
// month): the last half-month that ended before today. The demo's last
// closed date is the day before it starts.
struct demo_settlement_period {
  Date datum1, datum2;
};
demo_settlement_period demo_period(Date today);

// Replaces the contents of the code folder's forg, forgtet and forgdat (the
// placeholder record included). Every record date lies in
// demo_period(today) or after it, and not after `today`. Throws std::out_of_range when
// a service the prescriptions use is not among `services`. Returns the
// number of prescriptions.
int write_demo_prescriptions(const std::filesystem::path& code_folder,
                             std::span<const demo_service> services, Date today);

}  // namespace balnex::maintenance
