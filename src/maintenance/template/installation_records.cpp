/*
 * Copies a template's tables into a new code folder and fills in the records that tie an
 * installation to its institution and its folder. The writing functions open a table that must
 * already exist, so the copy comes first for a new code folder. Both work on record 1 and append a
 * blank one only when the table has none, so running them again changes the same record.
 */
#include "maintenance/template/installation_records.h"

#include "maintenance/template/template_table.h"
#include "routines/scrambler.h"
#include "routines/text_routines.h"
#include "store/table/schema.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using store::table_definition;

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// The width is compared with the scrambled bytes, not the plain text, and checked before the field
// is touched.
void put_scrambled(template_table& t, std::string_view field, std::string_view plain) {
  const std::string bytes = CRYPT_text(trim_both(plain));
  if (bytes.size() > std::size_t(t.fields()[t.field_index(field)].def.width)) {
    throw scrambled_overflow("A(z) \"" + std::string(plain) + "\" nem fér el a(z) " +
                             std::string(field) + " mezőben.");
  }
  t.replace_raw(1, field, bytes);
}

}  // namespace

void copy_template_tables(const fs::path& from, const fs::path& to) {
  for (const char* kind : {".dbf", ".cdx"}) {
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
      // The extension is compared without regard to case, while the copy keeps the file name as it
      // is. Files of other kinds stay behind.
      if (!e.is_regular_file() || lower(e.path().extension().string()) != kind) continue;
      const fs::path target = to / e.path().filename();
      fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
      // Set after the copy, since writing the target changes its time.
      fs::last_write_time(target, fs::last_write_time(e.path()));
    }
  }
}

void write_company_record(const fs::path& code_folder, const institution_record& e, Date tbzar) {
  template_table ceg = open_template_table(code_folder, table_definition("ceg"));
  // Deleted records count too, because the writes below address record 1 by its number.
  if (ceg.record_count_with_deleted() == 0) ceg.append_blank();
  put_text(ceg, 1, "tulnev", e.name);
  put_scrambled(ceg, "gyfnev", e.name);
  put_text(ceg, 1, "irsz", e.postcode);
  put_text(ceg, 1, "varos", e.town);
  put_text(ceg, 1, "utca", e.street);
  put_scrambled(ceg, "tbkod", e.code);
  ceg.replace_date(1, "tbzar", tbzar);
  put_number(ceg, 1, "tbsorsz", 0);
  for (const char* f : {"ejelnev", "ejelpass", "ojotnev", "ojotpass", "besor"})
    put_text(ceg, 1, f, "");
}

void write_aktdir(const fs::path& program_folder, const fs::path& code_folder) {
  template_table t = open_template_table(program_folder, table_definition("balnex"));
  if (t.record_count_with_deleted() == 0) t.append_blank();
  put_text(t, 1, "aktdir", code_folder.string());
}

}  // namespace balnex::maintenance
