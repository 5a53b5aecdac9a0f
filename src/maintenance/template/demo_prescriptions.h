// demo_prescriptions: the sample prescriptions of the demo installation.
//
// Internal to the demo installation. Writes prescriptions whose headers,
// lines and occasions agree with each other as the prescription form would
// leave them: each line has as many occasions as its count, the dated ones
// first in date order, each dated occasion priced under the title
// Normatív from the current price set of its service, and the line and
// header totals are the sums of the occasions.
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

// Replaces the contents of the code folder's forg, forgtet and forgdat (the
// placeholder record included). Every record date lies after the end of the
// month before `today` and not after `today`. Throws std::out_of_range when
// a service the prescriptions use is not among `services`. Returns the
// number of prescriptions.
int write_demo_prescriptions(const std::filesystem::path& code_folder,
                             std::span<const demo_service> services, Date today);

}  // namespace balnex::maintenance
