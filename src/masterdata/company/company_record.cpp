/*
 * Moves the company fields between the current ceg record and a company_data. Neither direction
 * moves the cursor, so go_to_company() or the caller must have placed it first.
 */
#include "masterdata/company/company_record.h"

#include <stdexcept>

#include "routines/scrambler.h"

namespace balnex::masterdata {

bool go_to_company(store::cursor& ceg) { return ceg.go_top(); }

company_data read_company(store::cursor& ceg) {
  const store::record_view r = ceg.record();
  company_data d;
  // Takes the raw field, as the stored value is scrambled and has to reach DECRYPT_text unchanged.
  d.gyfnev = DECRYPT_text(r.raw("gyfnev"));
  d.tbkod = DECRYPT_text(r.raw("tbkod"));
  d.tulnev = r.text_trimmed("tulnev");
  d.irsz = r.text_trimmed("irsz");
  d.varos = r.text_trimmed("varos");
  d.utca = r.text_trimmed("utca");
  d.tbdb = r.text_trimmed("tbdb");
  d.afakor = r.text_trimmed("afakor");
  // A date or number that cannot be had from the record becomes the empty date or 0.
  d.tbzar = r.date("tbzar").value_or(Date{});
  d.tbsorsz = r.number("tbsorsz").value_or(Decimal(0));
  d.ejelnev = r.text_trimmed("ejelnev");
  d.ejelpass_stored = r.text_trimmed("ejelpass");
  // A table whose layout lacks besor leaves the classification empty.
  if (r.layout().find("besor")) d.besor = r.text_trimmed("besor");
  return d;
}

void write_company_back(store::cursor& ceg, const company_data& d, std::string_view ejelpass) {
  const auto& slot = ceg.table().fields()[ceg.table().field_index("ejelpass")];
  // Checked before the first replace, so a password that is too long leaves the record untouched.
  if (ejelpass.size() > static_cast<std::size_t>(slot.def.width))
    throw std::length_error("ceg.ejelpass holds " + std::to_string(slot.def.width) +
                            " characters, the protected password needs " +
                            std::to_string(ejelpass.size()));
  ceg.replace_text("tulnev", d.tulnev);
  ceg.replace_text("irsz", d.irsz);
  ceg.replace_text("varos", d.varos);
  ceg.replace_text("utca", d.utca);
  ceg.replace_text("afakor", d.afakor);
  ceg.replace_text("tbdb", d.tbdb);
  // The six text fields above are already replaced when this throws; undoing them is up to the
  // caller's transaction.
  if (!ceg.replace_number("tbsorsz", d.tbsorsz))
    throw std::out_of_range("ceg.tbsorsz cannot hold " + d.tbsorsz.to_screen(0));
  ceg.replace_date("tbzar", d.tbzar);
  ceg.replace_text("ejelnev", d.ejelnev);
  ceg.replace_text("ejelpass", ejelpass);
  ceg.replace_text("besor", d.besor);
}

}  // namespace balnex::masterdata
