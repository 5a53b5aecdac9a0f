// report_columns: where each column of a layout sits across the page.
//
// The renderer gives the width of one character of the body font (its
// digit width) and the printable width, both in device units; the result
// is each column's text area. Fixed columns (chars) get their width, and
// relative columns (weight) share what is left in proportion; a column
// with neither counts as weight 1. When the fixed columns alone are wider
// than the page they are narrowed in proportion and the relative columns
// get nothing, so no column ever reaches past the right margin. Plain C++.
#pragma once

#include <vector>

#include "shell/report/report_layout.h"

namespace balnex {

struct column_span {
  double left = 0;
  double width = 0;
  double right() const { return left + width; }
};

// `gap` separates neighbouring columns and belongs to neither.
std::vector<column_span> place_columns(const std::vector<report_column>& columns, double char_width,
                                       double page_width, double gap);

}  // namespace balnex
