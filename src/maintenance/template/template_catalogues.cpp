// The shared catalogues of the template's data folder.
#include <filesystem>

#include "maintenance/template/installation_template.h"
#include "maintenance/template/sample_catalogue.h"
#include "maintenance/template/template_table.h"
#include "routines/codepage.h"
#include "routines/utf8.h"
#include "store/table/schema.h"

namespace balnex::maintenance {
namespace {

using store::table_definition;

// One record buffer serves all entries. It is cleared before each, so a field that
// put_catalogue_entry does not set cannot keep a value from the previous record.
void write_oep(const std::filesystem::path& data) {
  template_table t = create_template_table(data, table_definition("oep"));
  store::record_buffer r = t.new_record();
  for (const oep_entry& e : sample_oep()) {
    r.clear();
    put_catalogue_entry(r, e);
    t.append(r);
  }
}

// Works for tables whose code field is called kod; only the caption field differs, szoveg in
// korrtip and tipus in nyomtip. A code or caption too long for its field ends the run with the
// length_error of put_text.
void write_pairs(const std::filesystem::path& data, std::string_view table,
                 std::string_view caption_field,
                 std::span<const std::pair<std::string, std::string>> rows) {
  template_table t = create_template_table(data, table_definition(table));
  store::record_buffer r = t.new_record();
  for (const auto& [code, caption] : rows) {
    r.clear();
    put_text(r, "kod", code);
    put_text(r, caption_field, caption);
    t.append(r);
  }
}

// A name longer than the field is cut after its last whole word that fits,
// so the list never shows half a word.
std::string fit_width(const std::string& name, std::size_t width) {
  // Lengths are counted in characters, which matches the field width because cp1250 stores one
  // byte per character. With width 15, "Kongó, Demokratikus Köztársaság" is first cut to "Kongó,
  // Demokrat", then to "Kongó,", and loses its comma at the end.
  if (utf8_length(name) <= width) return name;
  std::string cut(utf8_substr(name, 0, width));
  // A byte position, but a blank is a single byte in UTF-8, so erasing from it splits no
  // character. A name without a blank keeps its first `width` characters.
  const std::size_t blank = cut.find_last_of(' ');
  if (blank != std::string::npos && blank > 0) cut.erase(blank);
  while (!cut.empty() && (cut.back() == ',' || cut.back() == ' ')) cut.pop_back();
  return cut;
}

void write_orszag(const std::filesystem::path& data, const country_sources& sources) {
  const store::table_def& def = table_definition("orszag");
  // Taken from the schema, so the names follow a change of the field's width. Without the
  // shortening, put_text would throw on a long name.
  const std::size_t width = std::size_t(def.field("nev")->width);
  template_table t = create_template_table(data, def);
  store::record_buffer r = t.new_record();
  for (const country& c : hungarian_country_list(sources)) {
    r.clear();
    put_text(r, "orszag", c.code);
    put_text(r, "nev", fit_width(c.name, width));
    t.append(r);
  }
}

void remove_table_files(const std::filesystem::path& folder, std::string_view stem) {
  // Both spellings are tried because they are different files where names are case-sensitive.
  // Removing a file that does not exist is not an error.
  for (const char* ext : {".dbf", ".cdx", ".DBF", ".CDX"}) {
    std::filesystem::remove(folder / (std::string(stem) + ext));
  }
}

}  // namespace

// The folder is made first because the tables are created inside it. An existing folder is
// accepted, and its tables of the same names are replaced.
void write_catalogues(const std::filesystem::path& data_folder, const template_sources& sources) {
  std::filesystem::create_directories(data_folder);
  write_oep(data_folder);
  write_pairs(data_folder, "korrtip", "szoveg", correction_types());
  write_pairs(data_folder, "nyomtip", "tipus", document_kinds());
  write_orszag(data_folder, sources.countries);
  // Without a diagnosis list the check is off; one left by a test run
  // must not slip into the template.
  remove_table_files(data_folder, "bnotorzs");
}

// Call this after write_catalogues, which deletes bnotorzs again.
void write_sample_bnotorzs(const std::filesystem::path& data_folder) {
  std::filesystem::create_directories(data_folder);
  template_table t = create_template_table(data_folder, table_definition("bnotorzs"));
  store::record_buffer r = t.new_record();
  for (const std::string& code : sample_bno_codes()) {
    r.clear();
    put_text(r, "kod10", code);
    t.append(r);
  }
}

}  // namespace balnex::maintenance
