// sheet_formats: the look shared by the two statements' worksheets: the
// small texts above the table, the column headings merged over rows 5 and
// 6 (bold italic, white on the heading colour), the number format of
// counts and amounts, and the frozen heading. Qt-free.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/workbook.h"

namespace balnex::reports {

inline constexpr std::uint32_t heading_colour = 0x336699;
inline constexpr std::string_view whole_forints = "#,##0";
inline constexpr std::string_view sheet_name = "Munka1";

// Rows and columns count from 0, as the workbook does: row 4 is the
// sheet's row 5.
inline constexpr int heading_row = 4;
inline constexpr int first_data_row = 6;

// The heading cells: bold italic size 8, white on the heading colour,
// centred both ways and wrapped, so that a long heading takes its two rows.
platform::cell_format heading_format();
// Size 8 text, optionally bold, of rows 1 to 4 and of the total captions.
platform::cell_format small_text(bool bold = false);

struct sheet_column {
  std::string_view heading;
  double width;                   // in characters of the default font
  platform::cell_format format{};  // of the column's cells, the empty ones too
};

// Writes the headings over rows 5 and 6, sets the widths and freezes the
// panes below row 6.
void write_headings(platform::worksheet& sheet, std::span<const sheet_column> columns);

// The most rows a statement can list below its headings, with `after`
// rows of totals below them.
int rows_that_fit(int after);

}  // namespace balnex::reports
