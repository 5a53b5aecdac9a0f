/*
 * Turns an installation template into a working demo installation in a target folder. The template
 * and the target are checked first, then folders, tables and settings are copied, and only then
 * are records written into the copied tables. That order is needed because the writing steps open
 * tables that must already lie in the new code folder. The steps share no state in memory except
 * the list of services, which write_services returns and the prescriptions are priced from.
 */
#include "maintenance/template/demo_installation.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "maintenance/template/demo_prescriptions.h"
#include "maintenance/template/installation_records.h"
#include "maintenance/template/installation_template.h"
#include "maintenance/template/sample_catalogue.h"
#include "maintenance/template/template_table.h"
#include "routines/calendar_routines.h"
#include "routines/maker_info.h"
#include "routines/text_routines.h"
#include "store/table/schema.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using store::table_definition;

// The services of the demo, taken over from the sample catalogue.
constexpr std::array<std::string_view, 8> demo_codes = {
    "110110100", "110111101", "110112100", "110114103",
    "120120200", "120121201", "130133310", "130137300"};

// Changes ASCII letters only; the bytes of accented letters pass through unchanged.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// `name` must be given in lower case, because only the folder's entries are lowered: a file
// BALNEX.DBF is found as "balnex.dbf". A folder that does not exist counts as not holding the
// file, where the iterator alone would throw.
bool has_file(const fs::path& folder, std::string_view name) {
  if (!fs::is_directory(folder)) return false;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (lower(e.path().filename().string()) == name) return true;
  }
  return false;
}

void require(bool ok, const fs::path& what) {
  if (!ok) throw std::runtime_error("the installation template lacks " + what.string());
}

// On 20 May the proposed period is 1 to 15 May, so the last closed date written is 30 April.
void write_company(const fs::path& code_folder, const demo_institution& inst, Date today) {
  // The day before the last half-month that has ended: the run proposes
  // that period, which holds the demo's finished cures.
  write_company_record(code_folder,
                       {inst.code, inst.name, inst.postcode, inst.town, inst.street},
                       demo_period(today).datum1.add_days(-1));
  // Record 1 is sure to exist here, since write_company_record appends one when the table is
  // empty.
  template_table ceg = open_template_table(code_folder, table_definition("ceg"));
  put_text(ceg, 1, "tbdb", "2");
  put_text(ceg, 1, "afakor", "00");
}

// Takes the demo's services over from the catalogue as the catalogue form
// does: the fund price becomes the consumer price, the old set equals the
// current one.
std::vector<demo_service> write_services(const fs::path& code_folder) {
  template_table t = open_template_table(code_folder, table_definition("cikkek"));
  store::record_buffer r = t.new_record();
  std::vector<demo_service> taken;
  for (const oep_entry& e : sample_oep()) {
    // A demo code that the catalogue does not have is passed over silently here; find_service
    // throws later if a prescription needs it. A service newly used in a prescription plan must
    // therefore be added to demo_codes too.
    if (std::find(demo_codes.begin(), demo_codes.end(), e.cikk) == demo_codes.end()) continue;
    // The one buffer serves every service, so it is cleared to keep values of the previous one
    // out.
    r.clear();
    put_catalogue_entry(r, e);
    put_number(r, "tbar", e.far);  // taken over: the fund's price is the consumer price
    put_number(r, "rfar", e.far);
    put_number(r, "rtbar", e.far);
    put_number(r, "rtbft", e.tbft);
    put_text(r, "rtbsz", e.tbsz);
    put_number(r, "rr100ft", e.r100ft);
    put_number(r, "rr90ft", e.r90ft);
    put_text(r, "rafa", e.afa);
    t.append(r);
    // The fund price stands here twice, as far and as tbar, to agree with the record just
    // appended.
    taken.push_back({e.cikk, e.cikknev, e.kisz, e.far, e.far, e.tbft, e.tbsz, e.afa});
  }
  return taken;
}

// The code "3000" must stay the same as the forghely that write_demo_prescriptions puts into its
// headers.
void write_place(const fs::path& code_folder) {
  template_table t = open_template_table(code_folder, table_definition("forghely"));
  store::record_buffer r = t.new_record();
  put_text(r, "forghely", "3000");
  put_text(r, "forgnev", "Gyógyfürdő főépület");
  t.append(r);
}

}  // namespace

demo_summary make_demo_installation(const fs::path& template_folder, const fs::path& target,
                                    Date today, const demo_institution& institution) {
  const fs::path source_code = template_folder / template_code_folder;
  const fs::path source_data = template_folder / data_folder_name;
  // All checks come before the first write, so a refused call leaves the target as it was.
  require(has_file(template_folder, "balnex.dbf"), template_folder / "balnex.dbf");
  require(has_file(source_data, "oep.dbf"), source_data / "oep.dbf");
  require(has_file(source_code, "ceg.dbf"), source_code / "ceg.dbf");
  if (has_file(target, "balnex.dbf")) {
    throw std::runtime_error(target.string() + " already holds an installation");
  }

  // The path is made absolute because write_aktdir stores it as text; a relative one would depend
  // on the folder the program is started from.
  const fs::path root = fs::absolute(target).lexically_normal();
  const fs::path code_folder = root / ("D" + institution.code);
  fs::create_directories(code_folder);
  fs::copy(source_data, root / data_folder_name,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  copy_template_tables(source_code, code_folder);
  // copy_template_tables takes only .dbf and .cdx files, so the container is made anew for this
  // folder.
  write_container(code_folder);
  fs::copy_file(template_folder / "balnex.dbf", root / "balnex.dbf",
                fs::copy_options::overwrite_existing);
  // Must follow the copy of balnex.dbf, which would otherwise overwrite the aktdir set here with
  // the template's.
  write_aktdir(root, code_folder);
  if (fs::exists(template_folder / maker_file_name)) {
    fs::copy_file(template_folder / maker_file_name, root / maker_file_name,
                  fs::copy_options::overwrite_existing);
  }

  demo_summary summary;
  summary.code_folder = code_folder;
  write_company(code_folder, institution, today);
  const std::vector<demo_service> services = write_services(code_folder);
  summary.services = int(services.size());
  write_place(code_folder);
  summary.prescriptions = write_demo_prescriptions(code_folder, services, today);
  return summary;
}

}  // namespace balnex::maintenance
