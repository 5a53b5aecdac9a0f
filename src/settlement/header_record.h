// The settlement header: the one record of the work table tbfej.
//
// Made by the settlement run after the lines (it counts them) and read by
// the file writer. Counts are zero-filled, dates yyyymmdd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "routines/date.h"

namespace balnex::store {
class table;
}

namespace balnex::settlement {

struct header_values {
  std::string oepver;  // the program's certification code, "QZ71"
  std::string swver;   // software version, "02.00"
  std::string tbkod;   // plain six-digit settlement code
  int volumes = 1;
  std::size_t records = 0;
  Date datum1, datum2;
  std::int64_t tbsorsz = 0;  // the settlement serial
  std::string afakor;
};

// 1, or for a diskette in drive A: the records divided by 3600 rounded up,
// at least 1.
int volume_count(std::size_t records, bool diskette_in_a);

// Empties tbfej and writes the one header record.
void make_header_record(store::table& tbfej, const header_values& values);

}  // namespace balnex::settlement
