// installation_records: what every new installation writes beside and into
// the template's tables, shared by the Install window's installation and
// the demo installation: the table files of the template code folder
// copied, the institution's ceg record, and aktdir in the settings table.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "routines/date.h"

namespace balnex::maintenance {

struct institution_record {
  std::string code;  // settlement code, six digits
  std::string name;
  std::string postcode;
  std::string town;
  std::string street;
};

// A value that does not fit its field once scrambled; the text (Hungarian)
// names the value and the field.
class scrambled_overflow : public std::length_error {
 public:
  using std::length_error::length_error;
};

// The tables (.dbf) and then the index files (.cdx) of the template code
// folder `from` into `to`, each with its source's modification time: an
// index older than its table would be taken for stale and rebuilt.
void copy_template_tables(const std::filesystem::path& from, const std::filesystem::path& to);

// The ceg record (appended when the table has none) of a new installation:
// the institution's name, address and code (name and code scrambled too),
// `tbzar` as the last closed day, no settlement numbered yet, and no
// e-report or fund logins. Throws scrambled_overflow, or std::length_error
// for a plain value that does not fit.
void write_company_record(const std::filesystem::path& code_folder, const institution_record& e,
                          Date tbzar);

// aktdir of the settings table (balnex.dbf) in `program_folder`, whose
// record is appended when it has none, names `code_folder`.
void write_aktdir(const std::filesystem::path& program_folder,
                  const std::filesystem::path& code_folder);

}  // namespace balnex::maintenance
