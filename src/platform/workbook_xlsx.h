// xlsx_workbook: the workbook written as an .xlsx file through
// libxlsxwriter, for the statements.
//
// Everything is kept in memory until close, which writes the file through
// an atomic_file (atomic_file.h): the target is either the whole new
// workbook or what it was before, never half a file. A workbook made with
// rows_in_order keeps only the row being written in memory (the rows
// before it wait in a temporary file of the system's temporary folder),
// so a statement of a million rows costs no more memory than one of ten;
// its sheets are then written from the top down: every cell, merge and
// row format at or below the row last written, a merge of several rows
// started in its first row. Anything above that row throws
// workbook_error. The rows of such a workbook are written by our own row
// writer (xlsx_sheet_rows.h), byte for byte as the library's, compressed
// on several threads as they come (parallel_deflate.h), and put into the
// package the library writes for everything else (xlsx_repack.h): the
// same file, a few times faster. Text that is not well-formed UTF-8 has
// its stray bytes read as Latin-1, so the file always opens.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/workbook.h"

namespace balnex::platform {

struct xlsx_options {
  bool rows_in_order = false;
  // rows_in_order only: the rows written by libxlsxwriter's own row writer
  // instead of ours, the reference ours is checked against.
  bool library_rows = false;
};

class xlsx_workbook final : public workbook {
 public:
  // Makes the empty temporary file beside the target, so a folder that
  // refuses it is told before the sheets are filled; nothing else is
  // written before close, and dropping the workbook removes it. Throws
  // workbook_error for that folder, or when libxlsxwriter cannot start.
  // What refused the folder or the file is in workbook_error::code().
  explicit xlsx_workbook(std::filesystem::path target, xlsx_options options = {});
  ~xlsx_workbook() override;
  xlsx_workbook(const xlsx_workbook&) = delete;
  xlsx_workbook& operator=(const xlsx_workbook&) = delete;

  worksheet& add_sheet(std::string_view name) override;
  void close() override;

 private:
  struct state;
  class sheet;
  std::unique_ptr<state> state_;
};

}  // namespace balnex::platform
