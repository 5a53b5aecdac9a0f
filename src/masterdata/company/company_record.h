// company_record: the fields of the settling institution (the first ceg
// record) that the company forms show and edit, read into memory and
// written back.
//
// The company form edits such a copy (its working copy) and writes it back
// only on OK; the first-use settings form writes each box straight into
// ceg. The name and the code are kept scrambled in the table and are
// plain here; the e-report password stays exactly as stored (sealed, or
// plain in older data) and only write_company_back changes it, with a
// value the caller has sealed.
#pragma once

#include <string>
#include <string_view>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/cursor/cursor.h"

namespace balnex::masterdata {

struct company_data {
  std::string gyfnev, tbkod;  // plain; read-only on the forms
  std::string tulnev, irsz, varos, utca;
  std::string tbdb, afakor;
  Date tbzar;
  Decimal tbsorsz;
  std::string ejelnev;
  std::string ejelpass_stored;  // the field's value as stored, trailing blanks removed
  std::string besor;
};

// The current record of `ceg`. REQUIRES: the cursor is on a record.
company_data read_company(store::cursor& ceg);

// Goes to the first record of ceg; false when the table has none.
[[nodiscard]] bool go_to_company(store::cursor& ceg);

// Writes tulnev, irsz, varos, utca, afakor, tbdb, tbsorsz, tbzar, ejelnev,
// besor and `ejelpass` (the value to store: sealed by the caller) into the
// current record, and nothing else. Throws std::length_error when the
// password does not fit its field (a table not yet widened), rather than
// storing a cut value that could never be opened.
void write_company_back(store::cursor& ceg, const company_data& d, std::string_view ejelpass);

}  // namespace balnex::masterdata
