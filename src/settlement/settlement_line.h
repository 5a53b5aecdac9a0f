// settlement_line: one row of the work table tbforg (or tbforg6), as text.
//
// Every member holds the text of the same-named field exactly as it goes
// into the data file: numbers already right-aligned with a decimal point,
// zero fields as digits. store_line() appends the line to an open tbforg
// or tbforg6 table; the table cuts or blank-fills each text to its width,
// so the 382- and 400-character layouts share this one type.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_buffer.h"

namespace balnex::store {
class table;
}

namespace balnex::settlement {

struct settlement_line {
  std::string fdat, bdat, kdat, elszdat;
  std::string kho, kaktho, kzaro, elszkod, forghely;
  std::string orvos, antsz, pecset, naplo, ttt, fttt;
  std::string ean, munkalap, gyartas;
  std::string forgkod, termekkod, jogcimkod, engszam, magioszt, afa;
  std::string menny, far, tbar, tbft, terit, kvaft;
  std::string igenybe, szuldat, kgyszam, bno, kortorzs, kordolg, trazonv;
  std::string szpecs, szjdat, swazon, vcikdat, hely, cito, fmenny;

  friend bool operator==(const settlement_line&, const settlement_line&) = default;
};

// A field of the line: the table's field name and the member holding it.
struct line_field {
  std::string_view name;
  std::string settlement_line::*member;
};

// Every field of the data record, in file order.
std::span<const line_field> line_fields();

// Appends the line as a new record of `tbforg` (a tbforg or tbforg6 table).
// Throws store::store_error when the table lacks one of the fields.
void store_line(store::table& tbforg, const settlement_line& line);

// store_line for a whole run: finds the table's fields once, not per line.
class line_store {
 public:
  explicit line_store(store::table& tbforg);  // throws as store_line
  void append(const settlement_line& line);

 private:
  store::table* tbforg_;
  std::vector<std::size_t> fields_;  // in the order of line_fields()
  store::record_buffer record_;      // reused: every line sets each of its fields
};

}  // namespace balnex::settlement
