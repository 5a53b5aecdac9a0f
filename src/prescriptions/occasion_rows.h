// occasion_rows: a line's occasion rows in forgdat brought to exactly its
// settled count when the "Elvégzendő" box is accepted, so that the line
// has as many rows as treatments to settle.
//
// The rows of a line are those with its serial and service code, in their
// stored order (the occasions window keeps the dated rows first, in date
// order, and the undated ones after them). The line's amounts are not
// recomputed here: that happens when dates are recorded or the legal title
// changes. Qt-free.
#pragma once

#include <string_view>

#include <cstdint>

#include "prescriptions/rx_tables.h"

namespace balnex::prescriptions {

struct occasion_change {
  int appended = 0;
  int deleted = 0;
};

// With c rows and a count n (n > 0): c < n appends rows c + 1 to n (serial,
// code and ksor only: no date, zero amounts); c > n deletes every row
// after the first n; c = n changes nothing.
occasion_change bring_occasions_to_count(store::tagged_table& forgdat, std::string_view sorszam,
                                         std::string_view cikk, int n);
// The same for line record `line` of forgtet, by its serial and service.
occasion_change bring_line_occasions_to_count(const rx_tables& t, std::uint32_t line, int n);

}  // namespace balnex::prescriptions
