/*
 * Builds fixed-width settlement records in one byte buffer and appends them to the work table. The
 * offsets and widths come once from the table definitions, are checked against a fixed list of
 * names, and are shared by the lines through a pointer, so the pointer alone tells which layout a
 * line has. The setters write through span() straight into the buffer. line_store then copies that
 * buffer whole or converts it field by field, depending on what it found out about the table when
 * it was constructed.
 */
#include "settlement/settlement_line.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "store/table/field_codec.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "store/file/vfs.h"

namespace balnex::settlement {

// Where each field starts in one layout: the widths are the work table's,
// so the line and the table cannot disagree.
struct line_layout {
  // One entry more than there are fields: each start is the previous start plus its width, and the
  // last entry is the total length. Widths of 8, 8 and 3 would give 0, 8, 16 and 19.
  std::array<std::uint16_t, line_field_count + 1> at{};
  std::array<std::uint16_t, line_field_count> width{};
};

namespace {

// The position is the numeric value of line_field, so a change to the enum needs the same change
// here. layout_from() compares the list with the table definition position by position and throws
// when the two differ.
constexpr std::array<std::string_view, line_field_count> names{
    "FDAT",     "BDAT",    "KDAT",     "ELSZDAT",   "KHO",       "KAKTHO",  "KZARO",    "ELSZKOD",
    "FORGHELY", "ORVOS",   "ANTSZ",    "PECSET",    "NAPLO",     "TTT",     "FTTT",     "EAN",
    "MUNKALAP", "GYARTAS", "FORGKOD",  "TERMEKKOD", "JOGCIMKOD", "ENGSZAM", "MAGIOSZT", "AFA",
    "MENNY",    "FAR",     "TBAR",     "TBFT",      "TERIT",     "KVAFT",   "IGENYBE",  "SZULDAT",
    "KGYSZAM",  "BNO",     "KORTORZS", "KORDOLG",   "TRAZONV",   "SZPECS",  "SZJDAT",   "SWAZON",
    "VCIKDAT",  "HELY",    "CITO",     "FMENNY"};
static_assert(static_cast<std::size_t>(line_field::fmenny) + 1 == line_field_count);

line_layout layout_from(std::string_view table) {
  const store::table_def& def = store::table_definition(table);
  if (def.fields.size() != line_field_count)
    throw std::logic_error(std::string(table) + " does not have the fields of a settlement line");
  line_layout o;
  for (std::size_t i = 0; i < line_field_count; ++i) {
    const store::field_def& f = def.fields[i];
    if (f.name != names[i] || f.type != store::field_type::character)
      throw std::logic_error(std::string(table) + ": " + f.name + " where " +
                             std::string(names[i]) + " was expected");
    o.width[i] = static_cast<std::uint16_t>(f.width);
    o.at[i + 1] = static_cast<std::uint16_t>(o.at[i] + f.width);
  }
  // 400 is the size of settlement_line's buffer; a longer layout would let span() reach past its
  // end.
  if (o.at.back() > 400)
    throw std::logic_error(std::string(table) + ": a settlement line of more than 400 bytes");
  return o;
}

// Both layouts are made on the first call, whichever is asked for, and keep their addresses until
// the program ends. pecset6() and the comparison of lines rely on those fixed addresses.
const line_layout& layout_of(bool six) {
  static const line_layout layout382 = layout_from("tbforg");
  static const line_layout layout400 = layout_from("tbforg6");
  return six ? layout400 : layout382;
}

constexpr std::size_t index(line_field f) { return static_cast<std::size_t>(f); }

// Whether the table's fields are exactly the line's, in order, as text
// fields in code page 1250, so a line's bytes are a record's fields.
bool has_layout(const store::table& t, bool six) {
  if (t.page() != code_page::cp1250) return false;
  const auto fields = t.fields();
  if (fields.size() != line_field_count) return false;
  const line_layout& o = layout_of(six);
  for (std::size_t i = 0; i < line_field_count; ++i) {
    const store::field_slot& s = fields[i];
    // Byte 0 of a table record is the deletion flag, hence the 1 added to the line's own offset.
    if (s.def.type != store::field_type::character || t.find_field(names[i]) != i ||
        s.offset != 1 + o.at[i] || s.def.width != o.width[i])
      return false;
  }
  return true;
}

}  // namespace

std::string_view field_name(line_field f) { return names[index(f)]; }

settlement_line::settlement_line(bool pecset6) : layout_(&layout_of(pecset6)) { bytes_.fill(' '); }

bool settlement_line::pecset6() const { return layout_ == &layout_of(true); }

std::size_t settlement_line::length() const { return layout_->at.back(); }

std::size_t settlement_line::width(line_field f) const { return layout_->width[index(f)]; }

std::string_view settlement_line::operator[](line_field f) const {
  return {bytes_.data() + layout_->at[index(f)], width(f)};
}

std::span<char> settlement_line::span(line_field f) {
  return {bytes_.data() + layout_->at[index(f)], width(f)};
}

void settlement_line::set(line_field f, std::string_view utf8) {
  store::codec::put_text(span(f), utf8, code_page::cp1250);
}

void settlement_line::fill(line_field f, char c) {
  const std::span<char> s = span(f);
  std::fill(s.begin(), s.end(), c);
}

bool settlement_line::set_number(line_field f, Decimal value, int decimals) {
  return store::codec::put_number(span(f), value, decimals);
}

void settlement_line::set_date(line_field f, Date value) {
  const std::span<char> s = span(f);
  // Only a field of exactly 8 bytes can take the yyyymmdd form directly; at another width the date
  // goes through set() as text, which cuts or blank-fills it.
  if (s.size() == 8)
    store::codec::put_date(s, value);
  else
    set(f, value.to_yyyymmdd());
}

// Matches the fields anew on each call, so a caller with many lines should keep one line_store
// instead.
void store_line(store::table& tbforg, const settlement_line& line) {
  line_store(tbforg).append(line);
}

line_store::line_store(store::table& tbforg) : tbforg_(&tbforg), record_(tbforg.new_record()) {
  // Looked up even when lines will be copied whole, so a table that lacks a field is rejected
  // here, before a line is appended.
  for (std::size_t i = 0; i < line_field_count; ++i) fields_[i] = tbforg.field_index(names[i]);
  same_layout_[0] = has_layout(tbforg, false);
  same_layout_[1] = has_layout(tbforg, true);
}

void line_store::append(const settlement_line& line) {
  if (same_layout_[line.pecset6() ? 1 : 0]) {
    record_.set_all_fields(line.bytes());
  } else {
    // Another layout or code page: field by field, through the table's
    // own conversion.
    record_.clear();
    // The line's bytes are turned into UTF-8 first because set_text() converts from there to the
    // table's own code page and width.
    for (std::size_t i = 0; i < line_field_count; ++i) {
      const std::string_view bytes = line[static_cast<line_field>(i)];
      record_.set_text(fields_[i], to_utf8(bytes, code_page::cp1250));
    }
  }
  tbforg_->append(record_);
}

}  // namespace balnex::settlement
