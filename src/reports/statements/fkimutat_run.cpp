/*
 * Runs the statement in a fixed order: select the prescriptions, list their occasions, check that
 * they fit, ask for the folder, write the sheet. Each early return comes before write_statement,
 * so a run that ends there has not started writing.
 */
#include "reports/statements/fkimutat_run.h"

#include "reports/statements/fkimutat_sheet.h"
#include "reports/statements/statement_texts.h"

namespace balnex::reports {

statement_end run_fkimutat(const fkimutat_tables& t, const fkimutat_request& r,
                           statement_services& s) {
  klista k(t.cikkek);
  k.lista = select_period(t.forg, r.from, r.to);
  if (k.lista.empty()) {
    s.mb.show({std::string(fkimutat_nothing_text), "", mb_icon::stop, mb_buttons::ok, 1});
    return statement_end::nothing_found;
  }
  list_occasions(k, t.forgdat, r.closing);
  // Checked before the folder question, so the user is not asked where to put a statement that
  // cannot be written.
  if (k.rows.size() > static_cast<std::size_t>(fkimutat_rows_that_fit())) {
    refuse_too_many_rows(s, k.rows.size(), fkimutat_rows_that_fit());
    return statement_end::failed;
  }
  const std::optional<std::filesystem::path> folder = ask_statement_folder(s);
  if (!folder) return statement_end::cancelled;
  const fkimutat_heading heading{company_name(t.ceg), r.from, r.to, r.closing};
  return write_statement(s, *folder / fkimutat_file_name(r.from, r.to),
                         [&](platform::worksheet& sheet) {
                           write_fkimutat_sheet(sheet, heading, k);
                         });
}

}  // namespace balnex::reports
