// data_file: the data check's reading of a fund data file (tbfor) into
// rows, the data file built back from the rows for the data viewer's
// rewrite, the fund support total ftsum and the volume offset lemdb.
//
// The file is read in units of one record and its CR LF (384 bytes, or 402
// in the 400-character layout chosen by pecset6). Each full unit is a row:
// the record's bytes, cut into fields at the places of the layout; its
// last two bytes are not looked at. A shorter last unit ends the reading:
// beginning with the byte 26 it is the file's end; anything else (a cut
// record, a record without its line end, a file without its end byte) is
// damage, reported with the unit's number and marked by one more row whose
// FDAT is "Hibás", BDAT "rekord:" and KDAT that number. The file itself is
// only read. Qt-free.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "routines/decimal.h"
#include "routines/message_box.h"
#include "settlement/check/check_layouts.h"

namespace balnex::settlement::check {

struct data_read {
  bool opened = false;            // false: missing or unreadable, nothing to show
  std::vector<std::string> rows;  // record_length bytes each (code page 1250)
  std::optional<std::size_t> damaged_unit;  // from 1; the marker row is the last row
  std::optional<message> failure;           // what the user is told, if anything
};

// Reads the file at `path` in the layout `pecset6` selects; messages name
// it as path.string().
data_read tbfor(const std::filesystem::path& path, bool pecset6);
// The same over a file's bytes, for tests and fuzzing.
data_read tbfor_bytes(std::string_view bytes, const std::string& path, bool pecset6);

// The row that marks damage at unit `unit`.
std::string marker_row(const data_layout& layout, std::size_t unit);

// Every row at full width (cut or filled with blanks to the record
// length), each followed by CR LF, and the byte 26 at the end.
std::string data_file_bytes(const data_layout& layout, std::span<const std::string> rows);

// The sum of TBFT over the rows whose VENYAZON does not begin with "99",
// each read as val_number reads it; nullopt when the sum is beyond what a
// Decimal holds (only a file of garbage gets there).
std::optional<Decimal> ftsum(const data_layout& layout, std::span<const std::string> rows);

// The volume's number less one, from the two characters before ".txt" (in
// any letter case; the last two of the name when it has no such
// extension): "Frg03402.txt" is 1. A serial that reads as 0 or as no
// number gives 0.
int lemdb(const std::filesystem::path& path);

}  // namespace balnex::settlement::check
