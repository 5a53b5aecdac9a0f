/*
 * Carries a statement from its finished rows to a file on disk: size refusal, folder choice,
 * writing and the closing message. Failures that the workbook reports as workbook_error become a
 * message box and a result value; other exceptions pass through to the caller.
 */
#include "reports/statements/statement_run.h"

#include "masterdata/company/company_record.h"
#include "platform/file_error_text.h"
#include "platform/workbook_xlsx.h"
#include "reports/statements/sheet_formats.h"
#include "reports/statements/statement_texts.h"
#include "routines/decimal.h"
#include "store/cursor/cursor.h"

namespace balnex::reports {

std::string company_name(store::tagged_table& ceg) {
  store::cursor c(ceg);
  if (!masterdata::go_to_company(c)) return "";
  return masterdata::read_company(c).gyfnev;
}

std::optional<std::filesystem::path> ask_statement_folder(statement_services& s) {
  return s.picker.pick(
      {.title = std::string(folder_picker_title), .start_folder = s.excel_path, .prompt = {}});
}

void refuse_too_many_rows(statement_services& s, std::size_t rows, int limit) {
  s.mb.show({"A kimutatás " + Decimal::from_integer(static_cast<std::int64_t>(rows)).to_screen(0) +
                 " sora nem fér el egy munkalapon (legfeljebb " +
                 Decimal::from_integer(limit).to_screen(0) + " sor)!",
             "", mb_icon::stop, mb_buttons::ok, 1});
}

statement_end write_statement(statement_services& s, const std::filesystem::path& file,
                              const std::function<void(platform::worksheet&)>& fill) {
  try {
    // rows_in_order obliges fill to write from the top row down.
    platform::xlsx_workbook book(file, {.rows_in_order = true});
    fill(book.add_sheet(sheet_name));
    // Closed inside the try, so an error while the file is being finished is reported as failed
    // and the message of success is not shown.
    book.close();
  } catch (const platform::workbook_error& refused) {
    // Without an error code the exception's own text is the only reason there is to show.
    const std::string reason =
        refused.code() ? platform::file_error_text(refused.code()) : std::string(refused.what());
    s.mb.show({statement_failed_text(file, reason), "", mb_icon::stop, mb_buttons::ok, 1});
    return statement_end::failed;
  }
  s.mb.show({statement_done_text(file), "", mb_icon::information, mb_buttons::ok, 1});
  return statement_end::written;
}

}  // namespace balnex::reports
