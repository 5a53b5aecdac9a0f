// xlsx_repack: libxlsxwriter's finished package with our own rows put
// into its sheets.
//
// The library writes the workbook's every part (styles, the sheets'
// views, columns, merges, ...) with sheets that hold no rows of ours; the
// rows were written and compressed apart (xlsx_sheet_rows,
// parallel_deflate). The package is copied entry by entry through
// minizip, the library's own zip library: every entry's compressed bytes,
// name, date and attributes as the library wrote them, except that a
// sheet of ours has its <dimension> and its <sheetData> replaced.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "platform/parallel_deflate.h"

namespace balnex::platform {

struct repacked_sheet {
  std::string part;       // "xl/worksheets/sheet1.xml"
  std::string dimension;  // "A1:H20"
  bool has_rows = false;
  parallel_deflate* rows = nullptr;  // finished: the compressed <row> elements
};

// Throws workbook_error, naming the workbook `target`, when `from` cannot
// be read or `to` written.
void repack_xlsx(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::span<repacked_sheet> sheets, const std::filesystem::path& target);

}  // namespace balnex::platform
