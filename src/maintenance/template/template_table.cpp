/*
 * Creates and opens template tables and writes their fields with a check on the size. The writers
 * come in two forms: one fills a record buffer that the caller appends later, the other changes a
 * field of a record already in the table. Text is measured before it is written, while for numbers
 * the store reports whether the value fitted; both cases end in std::length_error.
 */
#include "maintenance/template/template_table.h"

#include <stdexcept>
#include <string>

#include "routines/codepage.h"
#include "store/table/table_files.h"

namespace balnex::maintenance {
namespace {

void check_fits(const store::field_slot& slot, std::string_view utf8) {
  // Measured in cp1250, not in UTF-8: "Gyógymedencés fürdő" is 23 bytes in UTF-8 but takes 19 in
  // the field. A text that fills the field exactly is accepted.
  if (from_utf8(utf8, code_page::cp1250).size() > std::size_t(slot.def.width)) {
    throw std::length_error("\"" + std::string(utf8) + "\" does not fit the field " +
                            slot.def.name);
  }
}

}  // namespace

template_table create_template_table(const std::filesystem::path& folder,
                                     const store::table_def& def) {
  return store::create_table(store::posix_vfs(), store::table_file(folder, def), def);
}

template_table open_template_table(const std::filesystem::path& folder,
                                   const store::table_def& def) {
  return store::open_table(store::posix_vfs(), store::table_file(folder, def), def);
}

void put_text(store::record_buffer& r, std::string_view field, std::string_view utf8) {
  const store::record_view v = r.view();
  // Checked before set_text, so a refused text leaves the buffer as it was.
  check_fits(v.layout().fields[v.index_of(field)], utf8);
  r.set_text(field, utf8);
}

void put_number(store::record_buffer& r, std::string_view field, Decimal value) {
  if (!r.set_number(field, value)) {
    throw std::length_error("a number does not fit the field " + std::string(field));
  }
}

void put_text(template_table& t, std::uint32_t recno, std::string_view field,
              std::string_view utf8) {
  // The check comes first here too, so the stored record is untouched when the text is too long.
  check_fits(t.fields()[t.field_index(field)], utf8);
  t.replace_text(recno, field, utf8);
}

void put_number(template_table& t, std::uint32_t recno, std::string_view field, Decimal value) {
  if (!t.replace_number(recno, field, value)) {
    throw std::length_error("a number does not fit the field " + std::string(field));
  }
}

// Does not clear the buffer: the caller does that first and may then set further fields of its
// own. When a value does not fit, the exception leaves the record half filled, so append it only
// after this returns.
void put_catalogue_entry(store::record_buffer& r, const oep_entry& e) {
  put_text(r, "cikk", e.cikk);
  put_text(r, "cikknev", e.cikknev);
  put_text(r, "teljnev", e.teljnev);
  put_text(r, "kisz", e.kisz);
  put_number(r, "far", e.far);
  put_number(r, "tbar", e.tbar);
  put_text(r, "tbsz", e.tbsz);
  put_number(r, "tbft", e.tbft);
  r.set_logical("rkgy", e.rkgy);
  r.set_logical("rhon", e.rhon);
  r.set_logical("ruba", e.ruba);
  r.set_logical("r100", e.r100);
  put_number(r, "r100ft", e.r100ft);
  r.set_logical("r90", e.r90);
  put_number(r, "r90ft", e.r90ft);
  put_text(r, "afa", e.afa);
  r.set_date("erv", e.erv);
}

}  // namespace balnex::maintenance
