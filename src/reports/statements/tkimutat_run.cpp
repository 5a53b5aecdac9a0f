/*
 * Runs the treatment statement from start to end: groups are counted, turned into sheet rows with
 * service names, checked for emptiness and against the sheet's limit, then written. The two checks
 * come before the folder picker, so the user is not asked for a place when no file can follow.
 */
#include "reports/statements/tkimutat_run.h"

#include "reports/statements/service_names.h"
#include "reports/statements/statement_texts.h"
#include "reports/statements/tkimutat_sheet.h"

namespace balnex::reports {

statement_end run_tkimutat(const tkimutat_tables& t, const tkimutat_request& r,
                           const std::string& service_text, statement_services& s) {
  const std::vector<tlist_group> groups = collect_tlist(t.forgdat, r);
  service_names names(t.cikkek);
  const code_page page = t.forgdat.page();
  const std::vector<tkimutat_row> lista =
      build_tkimutat_lista(groups, [&](const std::string& cikk) {
        // Groups hold their codes in UTF-8 while number_of expects bytes in a code page, so the
        // code is converted back with the same page.
        return names[names.number_of(from_utf8(cikk, page), page)].name;
      });
  if (lista.empty()) {
    s.mb.show({std::string(tkimutat_nothing_text), "", mb_icon::exclamation, mb_buttons::ok, 1});
    return statement_end::nothing_found;
  }
  if (lista.size() > static_cast<std::size_t>(tkimutat_rows_that_fit())) {
    refuse_too_many_rows(s, lista.size(), tkimutat_rows_that_fit());
    return statement_end::failed;
  }
  const std::optional<std::filesystem::path> folder = ask_statement_folder(s);
  if (!folder) return statement_end::cancelled;
  const tkimutat_heading heading{company_name(t.ceg), r.from, r.to, r.cikk, service_text};
  return write_statement(s, *folder / tkimutat_file_name(r.from, r.to),
                         [&](platform::worksheet& sheet) {
                           write_tkimutat_sheet(sheet, heading, lista);
                         });
}

}  // namespace balnex::reports
