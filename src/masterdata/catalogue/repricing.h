// repricing: the fund catalogue's prices of one validity date carried
// over into the services of the settlement code ("Átárazás").
//
// For every service whose catalogue entry (same code) has exactly that
// validity date, the current price set moves into the old set and the
// entry's prices, legal titles, VAT class and names become the current
// ones; the category stays. A service already repriced to that date (its
// price-change date is the date) only takes the entry's values again: its
// old set is the one from before that price change and is kept, so a
// second run cannot lose it. Services without an entry, or whose entry
// has another date, do not change.
//
// Called by the repricing form with both tables open for its exclusive
// use. Every service is visited once, in name order, even though a
// repricing may rename it. All the changes are one transaction when the
// services table is in the company's database. Qt-free.
#pragma once

#include <cstddef>

#include "routines/date.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

struct repricing_result {
  std::size_t repriced = 0;  // services that took the entry's prices
};

repricing_result reprice(store::work_areas& areas, store::work_area& cikkek, store::work_area& oep,
                         Date validity);

inline constexpr std::string_view repricing_done_text = "Az átárazás megtörtént!";

}  // namespace balnex::masterdata
