// settlement_line: one data record of the work table tbforg (or tbforg6),
// held as the record's own bytes.
//
// The fields lie in file order at full width, in code page 1250, exactly
// as they go into the table and from there into the fund's data file:
// numbers right-aligned with a decimal point, zero fields as digits, texts
// blank-filled. The 382- and 400-character layouts differ only in the
// widths of PECSET, ENGSZAM and SZPECS; a line knows which one it has.
// Keeping the bytes rather than one string per field lets a month's run
// build, copy and store its lines without allocating per field.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/table/record_buffer.h"

namespace balnex::store {
class table;
}

namespace balnex::settlement {

// The fields of the data record, in file order.
enum class line_field : std::uint8_t {
  fdat,
  bdat,
  kdat,
  elszdat,
  kho,
  kaktho,
  kzaro,
  elszkod,
  forghely,
  orvos,
  antsz,
  pecset,
  naplo,
  ttt,
  fttt,
  ean,
  munkalap,
  gyartas,
  forgkod,
  termekkod,
  jogcimkod,
  engszam,
  magioszt,
  afa,
  menny,
  far,
  tbar,
  tbft,
  terit,
  kvaft,
  igenybe,
  szuldat,
  kgyszam,
  bno,
  kortorzs,
  kordolg,
  trazonv,
  szpecs,
  szjdat,
  swazon,
  vcikdat,
  hely,
  cito,
  fmenny
};
inline constexpr std::size_t line_field_count = 44;

// Where the fields lie in one of the two layouts.
struct line_layout;

// The table's name of the field ("FDAT", ...).
std::string_view field_name(line_field f);

class settlement_line {
 public:
  // A line with every field blank, in the 400-character layout when
  // `pecset6` is set, otherwise in the 382-character one.
  explicit settlement_line(bool pecset6 = false);

  bool pecset6() const;
  std::size_t width(line_field f) const;
  // The whole record without its deletion flag: 382 or 400 bytes.
  std::string_view bytes() const { return {bytes_.data(), length()}; }
  // The field's bytes at full width.
  std::string_view operator[](line_field f) const;

  // Writes a UTF-8 text into the field, converted to code page 1250, cut
  // or blank-filled to the field's width.
  void set(line_field f, std::string_view utf8);
  // Writes `fill` over the whole field.
  void fill(line_field f, char fill);
  // Writes the number right-aligned with `decimals` decimals, rounded half
  // away from zero; false (and asterisks written) when it does not fit.
  bool set_number(line_field f, Decimal value, int decimals);
  // Writes the date as yyyymmdd; the empty date as blanks.
  void set_date(line_field f, Date value);

  friend bool operator==(const settlement_line& a, const settlement_line& b) {
    return a.layout_ == b.layout_ && a.bytes() == b.bytes();
  }

 private:
  std::size_t length() const;
  std::span<char> span(line_field f);

  std::array<char, 400> bytes_;
  const line_layout* layout_;  // one of the two layouts
};

// Appends the line as a new record of `tbforg` (a tbforg or tbforg6
// table). Throws store::store_error when the table lacks one of the fields.
void store_line(store::table& tbforg, const settlement_line& line);

// store_line for a whole run: matches the table's fields once, not per
// line. When the table has exactly the line's layout in code page 1250,
// each line is copied into the record whole.
class line_store {
 public:
  explicit line_store(store::table& tbforg);  // throws as store_line
  void append(const settlement_line& line);

 private:
  store::table* tbforg_;
  std::array<std::size_t, line_field_count> fields_{};  // table field of each line field
  store::record_buffer record_;                         // reused for every line
  bool same_layout_[2] = {false, false};                // by pecset6: bytes copied whole
};

}  // namespace balnex::settlement
