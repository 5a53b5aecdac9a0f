/*
 * Checks the typed entries, then builds an installation from copies of the template's tables and
 * renames it into its final place. install() is the way in: check_entries judges the text alone,
 * and install_checked then looks at the disk and either builds a whole new program folder or adds
 * a code folder to an existing one. The helpers below them work on whatever folder they are given,
 * temporary or final. In both cases the code folder is complete before a settings table in its
 * final place names it.
 */
#include "maintenance/install/installation.h"

#include <unistd.h>
#include <cctype>
#include <system_error>

#include "maintenance/install/building_place.h"
#include "maintenance/template/installation_records.h"
#include "maintenance/template/installation_template.h"
#include "maintenance/template/template_table.h"
#include "platform/dos_path.h"
#include "platform/file_error_text.h"
#include "routines/codepage.h"
#include "routines/maker_info.h"
#include "routines/scrambler.h"
#include "routines/text_routines.h"
#include "store/table/schema.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using store::table_definition;

std::string lower(std::string s) {
  // tolower is undefined for negative values, so bytes above 127 need the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The folder's entry of that name, in any case; empty when there is none.
fs::path find_entry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {};
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    // Only the entry's side is lowered, so the name must be passed in lower case: "balnex.dbf"
    // finds BALNEX.DBF, while "D123456" would match nothing.
    if (lower(e.path().filename().string()) == name) return e.path();
  }
  return {};
}

// Looks at the folder's direct entries by extension only; a missing folder counts as holding none.
bool holds_tables(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string ext = lower(e.path().extension().string());
    if (ext == ".dbf" || ext == ".cdx" || ext == ".dbc") return true;
  }
  return false;
}

// A plain file at this path gives false, so install_checked refuses it just as it refuses a folder
// with entries.
bool is_empty_folder(const fs::path& folder) {
  return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

// rename() replaces an empty folder atomically; a folder that gained
// entries meanwhile makes it fail, and nothing is lost.
void put_in_place(const fs::path& built, const fs::path& final_place) {
  fs::rename(built, final_place);
}

void write_forg_placeholder(const fs::path& code_folder) {
  template_table forg = open_template_table(code_folder, table_definition("forg"));
  // Deleted records count too, so a copied forg with a record of either kind gets no second one.
  if (forg.record_count_with_deleted() == 0) forg.append_blank();
}

void build_code_folder(const fs::path& source, const fs::path& folder, const install_entries& e) {
  // Makes one level only, so the parent has to exist; for a new program folder the caller creates
  // the temporary folder first.
  fs::create_directory(folder);
  copy_template_tables(source, folder);
  write_container(folder);
  // No settlement closed yet: the first start asks for the first-use settings.
  write_company_record(folder, {e.code, e.name, e.postcode, e.town, e.street}, Date{});
  write_forg_placeholder(folder);
}

// A file of the template copied into the program folder when missing,
// complete or not at all.
void copy_file_when_missing(const fs::path& from, const fs::path& folder, std::string_view name) {
  // A file already there under any spelling is kept, and one the template lacks is skipped without
  // an error.
  if (!find_entry(folder, name).empty() || !fs::exists(from)) return;
  const building_place temp(folder / name);
  fs::copy_file(from, temp.path());
  fs::rename(temp.path(), folder / name);
}

void copy_data_when_missing(const fs::path& template_folder, const fs::path& program_folder) {
  const fs::path from = template_folder / data_folder_name;
  // An existing data folder is left exactly as it is; the template's files are not merged into it.
  if (!find_entry(program_folder, data_folder_name).empty() || !fs::is_directory(from)) return;
  const fs::path place = program_folder / data_folder_name;
  const building_place temp(place);
  // Without the recursive option the subfolders would not be copied.
  fs::copy(from, temp.path(), fs::copy_options::recursive);
  put_in_place(temp.path(), place);
}

// The settings table with aktdir already naming the code folder's final
// place, so that a settings table in place always names a complete folder.
void build_settings(const fs::path& template_folder, const fs::path& folder,
                    const fs::path& final_code_folder) {
  const building_place temp(folder / "balnex.dbf");
  fs::copy_file(template_folder / "balnex.dbf", temp.path());
  fs::rename(temp.path(), folder / "balnex.dbf");
  // The path written is the one the code folder will have after the last rename; its present path
  // inside a temporary folder would lead nowhere afterwards. Until this line the table still has
  // the template's aktdir, which is why both callers pass a folder that is not yet in its final
  // place.
  write_aktdir(folder, final_code_folder);
}

std::string trimmed(std::string_view s) { return std::string(trim_both(s)); }

// Surrounding blanks are ignored: " 012345 " passes, while "12345" and "12a456" are refused. An
// empty drive passes and so does "d:", but "D:\" has three characters and is refused. The disk is
// not touched here.
void check_entries(const install_entries& e) {
  const std::string code = trimmed(e.code);
  bool digits = code.size() == 6;
  for (char c : code) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw install_error("A TB kód hat számjegy: \"" + code + "\".");
  const std::string drive = trimmed(e.drive);
  const bool letter =
      drive.size() == 2 && std::isalpha(static_cast<unsigned char>(drive[0])) && drive[1] == ':';
  if (!drive.empty() && !letter) {
    throw install_error("A meghajtót betűvel és kettősponttal kell megadni (például D:), nem \"" +
                        drive + "\".");
  }
}

install_result install_checked(const fs::path& template_folder, platform::drives& drives,
                               const install_entries& e) {
  std::string drive = trimmed(e.drive);
  for (char& c : drive) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string code = trimmed(e.code);
  const fs::path source_code = template_folder / template_code_folder;
  // Checked before anything is created, so a missing template leaves the drive unchanged.
  if (find_entry(template_folder, "balnex.dbf").empty() ||
      find_entry(source_code, "ceg.dbf").empty()) {
    throw install_error("Hiányzik az installációs sablon: " + template_folder.string());
  }
  // "d:" becomes "D:\balnex" here, and an empty drive gives "\balnex" without a letter. The
  // program folder itself may be missing, but its parent has to exist for the drive to count as
  // reachable.
  const auto program = platform::resolve_dos_path(drives, drive + "\\balnex");
  if (!program || !fs::is_directory(program->parent_path())) {
    throw install_error("A(z) " + (drive.empty() ? std::string("C:") : drive) +
                        " meghajtó nem érhető el.");
  }
  install_result result;
  result.program_folder = *program;
  result.code_folder = *program / ("D" + code);
  // With code 012345 an existing folder "d012345" is taken under its own spelling, so no second
  // folder differing only in case appears beside it.
  const fs::path found = find_entry(*program, lower("D" + code));
  if (!found.empty()) result.code_folder = found;
  // Tested before the general check for entries, so that the user reads that an installation is
  // there and not merely that the folder is not empty.
  if (holds_tables(result.code_folder)) {
    throw install_error("A(z) " + result.code_folder.string() +
                        " mappában már van installáció; az adatait nem írom felül.");
  }
  // An existing empty folder passes; the final rename replaces it.
  if (fs::exists(result.code_folder) && !is_empty_folder(result.code_folder)) {
    throw install_error("A(z) " + result.code_folder.string() + " mappa nem üres.");
  }

  if (!fs::exists(*program)) {
    // A new program folder: everything is built together and appears at once.
    const building_place temp(*program);
    fs::create_directory(temp.path());
    // The code folder keeps its final name inside the temporary program folder, so the single
    // rename at the end puts both in place.
    build_code_folder(source_code, temp.path() / result.code_folder.filename(), e);
    build_settings(template_folder, temp.path(), result.code_folder);
    copy_file_when_missing(template_folder / maker_file_name, temp.path(), maker_file_name);
    copy_data_when_missing(template_folder, temp.path());
    put_in_place(temp.path(), *program);
    return result;
  }

  {
    const building_place temp(result.code_folder);
    build_code_folder(source_code, temp.path(), e);
    put_in_place(temp.path(), result.code_folder);
  }
  // The code folder is complete before the settings table names it.
  const fs::path settings = find_entry(*program, "balnex.dbf");
  if (settings.empty()) {
    // A program folder without a settings table gets one by way of a temporary folder: aktdir is
    // set there, and only the finished balnex.dbf is moved out.
    const building_place built(*program / "settings");
    fs::create_directory(built.path());
    build_settings(template_folder, built.path(), result.code_folder);
    fs::rename(built.path() / "balnex.dbf", *program / "balnex.dbf");
  } else {
    write_aktdir(*program, result.code_folder);
  }
  copy_file_when_missing(template_folder / maker_file_name, *program, maker_file_name);
  copy_data_when_missing(template_folder, *program);
  return result;
}

}  // namespace

std::string scrambled_for_display(const std::string& value) {
  return to_utf8(CRYPT_text(trim_both(value)), code_page::cp1250);
}

install_result install(const fs::path& template_folder, platform::drives& drives,
                       const install_entries& entries) {
  check_entries(entries);
  // The order of the handlers matters: install_error is itself a std::exception, and caught
  // further down it would get the general failure text put before its own. File system failures
  // are std::system_error and get their text from file_failure_text.
  try {
    return install_checked(template_folder, drives, entries);
  } catch (const install_error&) {
    throw;
  } catch (const scrambled_overflow& e) {
    throw install_error(e.what());
  } catch (const std::system_error& e) {
    throw install_error("Az installálás nem sikerült: " + platform::file_failure_text(e));
  } catch (const std::exception& e) {
    throw install_error(std::string("Az installálás nem sikerült: ") + e.what());
  }
}

fs::path default_template_folder() {
  std::error_code ec;
  // For a program at /usr/bin/app this tries /usr/bin/template, then gives
  // /usr/share/balnex/template. The second path is returned without a look at the disk;
  // install_checked reports it when the template is not there.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path beside = self.parent_path() / "template";
  if (!ec && fs::is_directory(beside)) return beside;
  return self.parent_path().parent_path() / "share" / "balnex" / "template";
}

}  // namespace balnex::maintenance
