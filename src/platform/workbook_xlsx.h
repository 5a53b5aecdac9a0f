// xlsx_workbook: the workbook written as an .xlsx file through
// libxlsxwriter, for the statements.
//
// Everything is kept in memory until close, which writes the file through
// an atomic_file (atomic_file.h): the target is either the whole new
// workbook or what it was before, never half a file. Text
// that is not well-formed UTF-8 has its stray bytes read as Latin-1, so
// the file always opens.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/workbook.h"

namespace balnex::platform {

class xlsx_workbook final : public workbook {
 public:
  // Makes the empty temporary file beside the target, so a folder that
  // refuses it is told before the sheets are filled; nothing else is
  // written before close, and dropping the workbook removes it. Throws
  // workbook_error for that folder, or when libxlsxwriter cannot start.
  explicit xlsx_workbook(std::filesystem::path target);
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
