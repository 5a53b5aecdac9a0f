/*
 * Builds the cell formats and the heading block that a statement's sheet starts with, and works
 * out how many rows are left under it.
 */
#include "reports/statements/sheet_formats.h"

namespace balnex::reports {

platform::cell_format heading_format() {
  return {.bold = true,
          .italic = true,
          .font_size = 8,
          .font_colour = 0xFFFFFF,
          .fill_colour = heading_colour,
          .align = platform::horizontal_alignment::centre,
          .vertical = platform::vertical_alignment::centre,
          .border = true,
          .wrap = true};
}

platform::cell_format small_text(bool bold) { return {.bold = bold, .font_size = 8}; }

void write_headings(platform::worksheet& sheet, std::span<const sheet_column> columns) {
  const platform::cell_format format = heading_format();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    sheet.set_column_width(column, column, columns[c].width, columns[c].format);
    // Merges down two rows, 4 and 5 counted from 0, which ends right above first_data_row.
    sheet.merge(heading_row, column, heading_row + 1, column, columns[c].heading, format);
  }
  sheet.freeze_panes(first_data_row, 0);
}

// With two rows of totals the limit is workbook_rows - 6 - 2.
int rows_that_fit(int after) { return platform::workbook_rows - first_data_row - after; }

}  // namespace balnex::reports
