#include "maintenance/install/installation.h"

#include <unistd.h>
#include <cctype>
#include <system_error>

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
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The folder's entry of that name, in any case; empty when there is none.
fs::path find_entry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {};
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (lower(e.path().filename().string()) == name) return e.path();
  }
  return {};
}

bool holds_tables(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string ext = lower(e.path().extension().string());
    if (ext == ".dbf" || ext == ".cdx" || ext == ".dbc") return true;
  }
  return false;
}

bool is_empty_folder(const fs::path& folder) {
  return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

// Where a folder is built before it is renamed into place. A leftover of
// an earlier, killed installation is removed first.
fs::path building_place(const fs::path& final_place) {
  const fs::path temp =
      final_place.parent_path() / ("." + final_place.filename().string() + ".installing");
  fs::remove_all(temp);
  return temp;
}

// rename() replaces an empty folder atomically; a folder that gained
// entries meanwhile makes it fail, and nothing is lost.
void put_in_place(const fs::path& built, const fs::path& final_place) {
  fs::rename(built, final_place);
}

void put_scrambled(template_table& t, std::string_view field, std::string_view plain) {
  const std::string bytes = CRYPT_text(trim_both(plain));
  if (bytes.size() > std::size_t(t.fields()[t.field_index(field)].def.width)) {
    throw install_error("A(z) \"" + std::string(plain) + "\" nem fér el a(z) " +
                        std::string(field) + " mezőben.");
  }
  t.replace_raw(1, field, bytes);
}

void write_company(const fs::path& code_folder, const install_entries& e) {
  template_table ceg = open_template_table(code_folder, table_definition("ceg"));
  if (ceg.record_count_with_deleted() == 0) ceg.append_blank();
  put_text(ceg, 1, "tulnev", e.name);
  put_scrambled(ceg, "gyfnev", e.name);
  put_text(ceg, 1, "irsz", e.postcode);
  put_text(ceg, 1, "varos", e.town);
  put_text(ceg, 1, "utca", e.street);
  put_scrambled(ceg, "tbkod", e.code);
  // No settlement closed yet: the first start asks for the first-use settings.
  ceg.replace_date(1, "tbzar", Date{});
  put_number(ceg, 1, "tbsorsz", 0);
  for (const char* f : {"ejelnev", "ejelpass", "ojotnev", "ojotpass"}) put_text(ceg, 1, f, "");
}

void write_forg_placeholder(const fs::path& code_folder) {
  template_table forg = open_template_table(code_folder, table_definition("forg"));
  if (forg.record_count_with_deleted() == 0) forg.append_blank();
}

void build_code_folder(const fs::path& source, const fs::path& folder, const install_entries& e) {
  fs::create_directory(folder);
  // Tables before their index files, each with its source's time: an index
  // older than its table would be taken for stale and rebuilt.
  for (const char* kind : {".dbf", ".cdx"}) {
    for (const fs::directory_entry& f : fs::directory_iterator(source)) {
      if (!f.is_regular_file() || lower(f.path().extension().string()) != kind) continue;
      const fs::path to = folder / f.path().filename();
      fs::copy_file(f.path(), to);
      fs::last_write_time(to, fs::last_write_time(f.path()));
    }
  }
  write_container(folder);
  write_company(folder, e);
  write_forg_placeholder(folder);
}

void set_aktdir(const fs::path& program_folder, const fs::path& code_folder) {
  template_table t = open_template_table(program_folder, table_definition("balnex"));
  if (t.record_count_with_deleted() == 0) t.append_blank();
  put_text(t, 1, "aktdir", code_folder.string());
}

// A file of the template copied into the program folder when missing,
// complete or not at all.
void copy_file_when_missing(const fs::path& from, const fs::path& folder, std::string_view name) {
  if (!find_entry(folder, name).empty() || !fs::exists(from)) return;
  const fs::path temp = folder / ("." + std::string(name) + ".installing");
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing);
  fs::rename(temp, folder / name);
}

void copy_data_when_missing(const fs::path& template_folder, const fs::path& program_folder) {
  const fs::path from = template_folder / data_folder_name;
  if (!find_entry(program_folder, data_folder_name).empty() || !fs::is_directory(from)) return;
  const fs::path place = program_folder / data_folder_name;
  const fs::path temp = building_place(place);
  fs::copy(from, temp, fs::copy_options::recursive);
  put_in_place(temp, place);
}

// The settings table with aktdir already naming the code folder's final
// place, so that a settings table in place always names a complete folder.
void build_settings(const fs::path& template_folder, const fs::path& folder,
                    const fs::path& final_code_folder) {
  const fs::path temp = folder / ".balnex.dbf.installing";
  fs::copy_file(template_folder / "balnex.dbf", temp, fs::copy_options::overwrite_existing);
  fs::rename(temp, folder / "balnex.dbf");
  set_aktdir(folder, final_code_folder);
}

std::string trimmed(std::string_view s) { return std::string(trim_both(s)); }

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
  if (find_entry(template_folder, "balnex.dbf").empty() ||
      find_entry(source_code, "ceg.dbf").empty()) {
    throw install_error("Hiányzik az installációs sablon: " + template_folder.string());
  }
  const auto program = platform::resolve_dos_path(drives, drive + "\\balnex");
  if (!program || !fs::is_directory(program->parent_path())) {
    throw install_error("A(z) " + (drive.empty() ? std::string("C:") : drive) +
                        " meghajtó nem érhető el.");
  }
  install_result result;
  result.program_folder = *program;
  result.code_folder = *program / ("D" + code);
  const fs::path found = find_entry(*program, lower("D" + code));
  if (!found.empty()) result.code_folder = found;
  if (holds_tables(result.code_folder)) {
    throw install_error("A(z) " + result.code_folder.string() +
                        " mappában már van installáció; az adatait nem írom felül.");
  }
  if (fs::exists(result.code_folder) && !is_empty_folder(result.code_folder)) {
    throw install_error("A(z) " + result.code_folder.string() + " mappa nem üres.");
  }

  if (!fs::exists(*program)) {
    // A new program folder: everything is built together and appears at once.
    const fs::path temp = building_place(*program);
    fs::create_directory(temp);
    build_code_folder(source_code, temp / result.code_folder.filename(), e);
    build_settings(template_folder, temp, result.code_folder);
    copy_file_when_missing(template_folder / maker_file_name, temp, maker_file_name);
    copy_data_when_missing(template_folder, temp);
    put_in_place(temp, *program);
    return result;
  }

  const fs::path temp = building_place(result.code_folder);
  build_code_folder(source_code, temp, e);
  put_in_place(temp, result.code_folder);
  // The code folder is complete before the settings table names it.
  const fs::path settings = find_entry(*program, "balnex.dbf");
  if (settings.empty()) {
    const fs::path built = *program / ".settings.installing";
    fs::remove_all(built);
    fs::create_directory(built);
    build_settings(template_folder, built, result.code_folder);
    fs::rename(built / "balnex.dbf", *program / "balnex.dbf");
    fs::remove_all(built);
  } else {
    set_aktdir(*program, result.code_folder);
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
  try {
    return install_checked(template_folder, drives, entries);
  } catch (const install_error&) {
    throw;
  } catch (const std::system_error& e) {
    throw install_error("Az installálás nem sikerült: " + platform::file_failure_text(e));
  } catch (const std::exception& e) {
    throw install_error(std::string("Az installálás nem sikerült: ") + e.what());
  }
}

fs::path default_template_folder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path beside = self.parent_path() / "template";
  if (!ec && fs::is_directory(beside)) return beside;
  return self.parent_path().parent_path() / "share" / "balnex" / "template";
}

}  // namespace balnex::maintenance
