#include "settlement/settlement_line.h"

#include <algorithm>

#include "settlement/field_text.h"
#include "store/field_codec.h"
#include "store/table.h"
#include "store/vfs.h"

namespace balnex::settlement {
namespace {

struct field_shape {
  std::string_view name;
  std::uint16_t width;   // in the 382-character layout
  std::uint16_t width6;  // in the 400-character layout
};

constexpr std::array<field_shape, line_field_count> shapes{{
    {"FDAT", 8, 8},       {"BDAT", 8, 8},      {"KDAT", 8, 8},      {"ELSZDAT", 8, 8},
    {"KHO", 3, 3},        {"KAKTHO", 3, 3},    {"KZARO", 1, 1},     {"ELSZKOD", 6, 6},
    {"FORGHELY", 4, 4},   {"ORVOS", 18, 18},   {"ANTSZ", 9, 9},     {"PECSET", 7, 9},
    {"NAPLO", 10, 10},    {"TTT", 9, 9},       {"FTTT", 9, 9},      {"EAN", 13, 13},
    {"MUNKALAP", 18, 18}, {"GYARTAS", 18, 18}, {"FORGKOD", 2, 2},   {"TERMEKKOD", 1, 1},
    {"JOGCIMKOD", 3, 3},  {"ENGSZAM", 10, 25}, {"MAGIOSZT", 2, 2},  {"AFA", 2, 2},
    {"MENNY", 14, 14},    {"FAR", 12, 12},     {"TBAR", 12, 12},    {"TBFT", 12, 12},
    {"TERIT", 12, 12},    {"KVAFT", 12, 12},   {"IGENYBE", 25, 25}, {"SZULDAT", 8, 8},
    {"KGYSZAM", 13, 13},  {"BNO", 5, 5},       {"KORTORZS", 9, 9},  {"KORDOLG", 9, 9},
    {"TRAZONV", 32, 32},  {"SZPECS", 5, 6},    {"SZJDAT", 2, 2},    {"SWAZON", 3, 3},
    {"VCIKDAT", 1, 1},    {"HELY", 1, 1},      {"CITO", 1, 1},      {"FMENNY", 14, 14},
}};

// Where each field starts, per layout.
struct field_offsets {
  std::array<std::uint16_t, line_field_count + 1> at{};
  constexpr explicit field_offsets(bool six) {
    for (std::size_t i = 0; i < line_field_count; ++i)
      at[i + 1] = static_cast<std::uint16_t>(at[i] + (six ? shapes[i].width6 : shapes[i].width));
  }
};
constexpr field_offsets offsets382(false), offsets400(true);
static_assert(offsets382.at.back() == 382 && offsets400.at.back() == 400);

const field_offsets& offsets_of(bool six) { return six ? offsets400 : offsets382; }

constexpr std::size_t index(line_field f) { return static_cast<std::size_t>(f); }

// Whether the table's fields are exactly the line's, in order, as text
// fields in code page 1250, so a line's bytes are a record's fields.
bool has_layout(const store::table& t, bool six) {
  if (t.page() != code_page::cp1250) return false;
  const auto fields = t.fields();
  if (fields.size() != line_field_count) return false;
  const field_offsets& o = offsets_of(six);
  for (std::size_t i = 0; i < line_field_count; ++i) {
    const store::field_slot& s = fields[i];
    if (s.def.type != store::field_type::character || !t.find_field(shapes[i].name) ||
        *t.find_field(shapes[i].name) != i || s.offset != 1 + o.at[i] ||
        s.def.width != (six ? shapes[i].width6 : shapes[i].width))
      return false;
  }
  return true;
}

}  // namespace

std::string_view field_name(line_field f) { return shapes[index(f)].name; }

settlement_line::settlement_line(bool pecset6) : pecset6_(pecset6) { bytes_.fill(' '); }

std::size_t settlement_line::length() const { return offsets_of(pecset6_).at.back(); }

std::size_t settlement_line::width(line_field f) const {
  const field_offsets& o = offsets_of(pecset6_);
  return static_cast<std::size_t>(o.at[index(f) + 1] - o.at[index(f)]);
}

std::string_view settlement_line::operator[](line_field f) const {
  return {bytes_.data() + offsets_of(pecset6_).at[index(f)], width(f)};
}

std::span<char> settlement_line::span(line_field f) {
  return {bytes_.data() + offsets_of(pecset6_).at[index(f)], width(f)};
}

void settlement_line::set(line_field f, std::string_view utf8) {
  store::codec::put_text(span(f), utf8, code_page::cp1250);
}

void settlement_line::fill(line_field f, char c) {
  const std::span<char> s = span(f);
  std::fill(s.begin(), s.end(), c);
}

bool settlement_line::set_number(line_field f, Decimal value, int decimals) {
  return write_number_field(span(f), value, decimals);
}

void settlement_line::set_date(line_field f, Date value) {
  const std::span<char> s = span(f);
  if (s.size() == 8)
    write_yyyymmdd(std::span<char, 8>(s.data(), 8), value);
  else
    set(f, value.to_yyyymmdd());
}

void store_line(store::table& tbforg, const settlement_line& line) {
  line_store(tbforg).append(line);
}

line_store::line_store(store::table& tbforg) : tbforg_(&tbforg), record_(tbforg.new_record()) {
  for (std::size_t i = 0; i < line_field_count; ++i)
    fields_[i] = tbforg.field_index(shapes[i].name);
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
    for (std::size_t i = 0; i < line_field_count; ++i) {
      const std::string_view bytes = line[static_cast<line_field>(i)];
      record_.set_text(fields_[i], to_utf8(bytes, code_page::cp1250));
    }
  }
  tbforg_->append(record_);
}

}  // namespace balnex::settlement
