// pruning_plan: what a deletion of the prescriptions before a year would
// do, and whether it may: which prescriptions stay, how many go, and the
// earliest of those going that no settlement has taken yet.
//
// The settlement takes prescriptions by their record date (forg.datum)
// and the last settled day is ceg.tbzar, so a prescription dated after it
// is not settled yet: deleting it would lose its income, and the deletion
// is refused. Prescriptions without a (readable) date are never taken by a
// settlement and go with the old ones.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "routines/date.h"
#include "store/cursor/cursor.h"

namespace balnex::masterdata {

struct pruning_plan {
  int first_year = 0;               // prescriptions dated in this year or later stay
  Date tbzar;                       // the last settled day; empty: nothing settled yet
  std::vector<std::uint32_t> kept;  // forg's record numbers, in date order
  std::uint32_t deleted = 0;
  // The earliest prescription that would go although it is dated after
  // tbzar; when set, the deletion is refused.
  std::optional<Date> first_unsettled;
};

// The first day that stays: first_year.01.01. Throws std::invalid_argument
// for a year outside 1..9999.
Date first_kept_day(int first_year);

// REQUIRES: `forg` in the order of its datum tag. Moves the cursor.
pruning_plan make_pruning_plan(store::cursor& forg, int first_year, Date tbzar);

// The highest year that deletes no unsettled prescription, for a refused
// plan: the year of its earliest unsettled prescription.
int highest_allowed_year(const pruning_plan& plan);

}  // namespace balnex::masterdata
