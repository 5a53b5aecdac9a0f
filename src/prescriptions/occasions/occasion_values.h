// occasion_values: one service line as the occasions window works on it,
// and the values the window keeps while it is open.
//
// The rows of a line are the forgdat records with the line's serial and
// service code, in their stored order. The window's work tables live here
// in memory: `forgdati` (the dates of the dated rows) is emptied and filled
// again by every recount, so no recount sees what an earlier one left;
// `utsodat` is the only value that outlives a recount. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prescriptions/rx_tables.h"
#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::prescriptions {

struct occasion_line {
  std::string sorszam;  // as stored, six characters
  std::string cikk;     // without trailing blanks
  std::uint32_t line = 0;  // the forgtet record
};

// Line record `line` of forgtet.
occasion_line occasion_line_of(const rx_tables& t, std::uint32_t line);

struct occasion_values {
  int uressor = 0;             // rows without a date
  Date utsodat;                // latest date the recounts met since the window opened
  Decimal tbertek;             // fund prices of the dated rows, signed like the line
  std::vector<Date> forgdati;  // dates of the dated rows, in row order
};

}  // namespace balnex::prescriptions
