// statement_run: the steps both spreadsheet statements end with: the
// institution's name for the sheet, the folder the user picks, and the
// workbook written there, with what the user is told about it. Qt-free:
// the windows hand in the message box and the folder picker.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/folder_picker.h"
#include "platform/workbook.h"
#include "routines/message_box.h"
#include "store/index/tagged_table.h"

namespace balnex::reports {

struct statement_services {
  message_box& mb;
  platform::folder_picker& picker;
  std::filesystem::path excel_path;  // where the folder picker opens
};

// How a statement's run ended; the windows tidy up by it.
enum class statement_end {
  nothing_found,  // nothing to list: the user was told
  cancelled,      // the user chose no folder
  failed,         // the statement could not be written: the user was told why
  written,        // the file is there and the user was told
};

// ceg's first record's name, deciphered; "" when ceg has no record.
std::string company_name(store::tagged_table& ceg);

// The folder picker titled "Excel fájl mentés helye", opened in the
// spreadsheet folder; nullopt when the user cancels.
std::optional<std::filesystem::path> ask_statement_folder(statement_services& s);

// Tells the user that `rows` rows do not fit on one sheet of `limit` rows.
void refuse_too_many_rows(statement_services& s, std::size_t rows, int limit);

// Writes the workbook `file` (its one sheet filled by `fill`, row by row)
// through the atomic writer, so an old file of that name stays whole until
// the new one is complete. Tells the user "<file> kimutatás elkészült." and
// answers written, or tells the reason the file could not be written and
// answers failed; a refused folder or a full disk never reaches the error
// handler.
statement_end write_statement(statement_services& s, const std::filesystem::path& file,
                              const std::function<void(platform::worksheet&)>& fill);

}  // namespace balnex::reports
