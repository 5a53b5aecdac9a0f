// report_lines: a layout and its rows turned into the lines to print.
//
// The renderer calls this once per print job, before any page exists: it
// reads every row of the source in order, formats each cell in screen form,
// opens and closes the layout's groups with their head and total lines, and
// adds the grand total and the closing lines. What comes out is text only,
// so the same lines paint the preview, the printer and the PDF. Plain C++,
// no Qt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/report/report_layout.h"
#include "shell/report/report_row_source.h"

namespace balnex {

enum class line_kind { row, group_head, group_total, grand_total, closing };

struct report_cell {
  std::string text;
  // Numbers and dates are never cut short, since a cut amount reads as a
  // different amount; the renderer shows asterisks when they do not fit.
  bool cuttable = true;
};

struct report_line {
  line_kind kind = line_kind::row;
  std::size_t level = 0;  // group level of a head or total line, 0 outermost
  bool bold = false;
  // Text of a head, closing or total line; a total line's caption prints
  // across the columns left of the first totalled column.
  std::string caption;
  // One per column for rows; total lines fill only the totalled columns.
  std::vector<report_cell> cells;
};

// Throws std::invalid_argument when the layout has no columns, totals a
// column that is not a decimal one, or a row brings a value its column
// cannot show (a text in a number or date column): a fault of the report
// module, named with the layout, row and column. Row source errors pass.
std::vector<report_line> build_report_lines(const report_layout& layout, report_row_source& rows);

// The text of one value in its column: the column's own format when it has
// one; otherwise text with trailing blanks removed, decimals in screen form
// with the column's places ("1 234,50"), dates as "2024.10.25". Blank is "".
// Throws std::invalid_argument on a value the column cannot show.
std::string format_report_value(const report_column& column, const report_value& value);

}  // namespace balnex
