// check_layouts: where the fields of the fund's files lie, as the data
// check reads them back: the ten header fields under the names of the
// in-memory header record FEJ with their viewer captions, and the 44 data
// fields under the names of the read-back tables xtbforg / xtbforg6
// (ORVOS named VENYAZON, IGENYBE named TAJ).
//
// Widths come from the table definitions (tbfej, xtbforg, xtbforg6 in
// store/table/schema.cpp), the same the file writer uses, and are checked
// against the record lengths of fund_file_format.h, so the writer and the
// check cannot disagree. Qt-free.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::settlement::check {

struct field_place {
  std::string name;
  std::size_t at = 0;  // from 0
  std::size_t width = 0;
};

inline constexpr std::size_t header_field_count = 10;
// The index of the record count (RECDB) among the header fields.
inline constexpr std::size_t header_count_field = 5;

struct header_layout {
  std::array<field_place, header_field_count> fields;  // oepver, sver, ... afakor
  std::array<std::string_view, header_field_count> captions;
  std::size_t record_length = 0;  // 51
};

struct data_layout {
  bool pecset6 = false;
  std::vector<field_place> fields;  // the 44 fields in file order
  std::size_t record_length = 0;    // 382 or 400
  // What one read takes: the record and its CR LF.
  std::size_t unit() const { return record_length + 2; }
  // The field's index; throws std::out_of_range for a name it lacks.
  std::size_t field(std::string_view name) const;
};

const header_layout& fej_layout();
// The 400-character layout when `pecset6`, otherwise the 382-character one.
const data_layout& frg_layout(bool pecset6);

}  // namespace balnex::settlement::check
