// summaz: the recount of one service line in the occasions window.
//
// The rows are re-sorted in place: every row keeps its record, and the
// dates with their amounts move between the rows, so that the dated rows
// stand first in date order (equal dates in their earlier row order) and
// the undated ones last, and `ksor` numbers them from 1 without gaps.
// Then the line's value, support and patient payment are the sums of the
// dated rows' consumer price, support and payment, negative when the
// line's settled count is negative (a reversal); its performed count
// `tmenny` counts the dated rows up in either case; its VAT class is
// blank. The scratch copy of the rows is built anew in memory each time.
// Qt-free.
#pragma once

#include <cstdint>

#include "prescriptions/occasions/occasion_values.h"

namespace balnex::prescriptions {

// Recounts the line and answers `uressor`. `v` gets uressor, tbertek and
// forgdati anew; utsodat becomes the latest date met, if later.
int summaz(const rx_tables& t, const occasion_line& line, occasion_values& v);

// The sums of the line's rows as summaz would make them, without writing
// anything (the view-only window shows them).
occasion_values count_without_writing(const rx_tables& t, const occasion_line& line);

// An occasion row without its treatment: empty date, zero amounts, blank
// VAT and support class, title 0.
void clear_occasion(store::tagged_table& forgdat, std::uint32_t recno);

}  // namespace balnex::prescriptions
