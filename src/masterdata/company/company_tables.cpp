/*
 * Finds the program folder, the settings record and the current code for the company forms.
 */
#include "masterdata/company/company_tables.h"

#include "routines/text_routines.h"

namespace balnex::masterdata {

std::filesystem::path program_folder(const environment& env, store::work_areas& areas) {
  return env.fokonyvtar.empty() ? areas.program_folder() : std::filesystem::path(env.fokonyvtar);
}

store::cursor& settings_record(store::work_areas& areas, const std::string& alias) {
  store::cursor& c = areas.area(alias).pointer();
  // go_top fails on an empty table; the appended record gives callers one to read and write.
  if (!c.go_top()) c.append_blank();
  return c;
}

std::string current_code_of(std::string_view aktdir) {
  const std::string_view t = trim_both(aktdir);
  // "D123456" gives "123456"; six characters or fewer come back whole.
  return std::string(t.size() > 6 ? t.substr(t.size() - 6) : t);
}

}  // namespace balnex::masterdata
