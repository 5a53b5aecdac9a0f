/*
 * Makes the table of settlement codes anew and fills it one row per call, each row taken from the
 * first undeleted record of a ceg table that the caller has opened.
 */
#include "startup/cegek_list.h"

#include "routines/scrambler.h"
#include "startup/folder_tables.h"
#include "store/table/schema.h"

namespace balnex {

store::table recreate_cegek(store::vfs& fs, const std::filesystem::path& program_folder,
                            const store::table_options& options) {
  remove_table_files(fs, program_folder, "cegek");
  const auto& def = store::table_definition("cegek");
  return store::table::create(fs, program_folder / "cegek.dbf", def.fields, options);
}

// gyfnev goes in as plain text while tbkod stays scrambled, so a reader of cegek must unscramble
// only the code.
void add_cegek_row(store::table& cegek, store::table& ceg) {
  store::record_buffer row = cegek.new_record();
  if (const auto r = first_active_record(ceg)) {
    const store::record_view company = ceg.record(*r);
    row.set_text("gyfnev", DECRYPT_text(company.raw("gyfnev")));
    row.set_text("varos", company.text("varos"));
    // Raw: the scrambled bytes are no text and must reach cegek unchanged.
    row.set_raw("tbkod", company.raw("tbkod"));
  }
  cegek.append(row);
}

}  // namespace balnex
