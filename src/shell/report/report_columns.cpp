/*
 * Lays columns side by side in two passes: the first adds up the fixed widths and the weights, the
 * second hands out positions from left to right.
 */
#include "shell/report/report_columns.h"

#include <algorithm>

namespace balnex {

std::vector<column_span> place_columns(const std::vector<report_column>& columns, double char_width,
                                       double page_width, double gap) {
  std::vector<column_span> spans(columns.size());
  if (columns.empty()) return spans;

  const double gaps = gap * static_cast<double>(columns.size() - 1);
  const double text_width = std::max(0.0, page_width - gaps);
  double fixed = 0;
  int weights = 0;
  for (const auto& column : columns) {
    if (column.chars > 0) {
      fixed += column.chars * char_width;
    } else {
      weights += std::max(1, column.weight);
    }
  }
  // With page 110, gap 5, a fixed column of 40 and weights 1 and 2, the text width is 100 and 60
  // is left over, so the columns are 40, 20 and 40 wide and start at 0, 45 and 70.
  const double shrink = fixed > text_width ? text_width / fixed : 1.0;
  const double left_over = std::max(0.0, text_width - fixed * shrink);

  double x = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& column = columns[i];
    const double width = column.chars > 0 ? column.chars * char_width * shrink
                                          : left_over * std::max(1, column.weight) / weights;
    spans[i] = {x, width};
    x += width + gap;
  }
  return spans;
}

}  // namespace balnex
