/*
 * Holds the loaded records as fixed-width code page 1250 strings and presents them as a table of
 * UTF-8 cells. Reads and writes go through the field places of the layout, and both rely on each
 * row having exactly the record length, which the constructor sets up and set_field_text keeps.
 */
#include "settlement/check/frg_rows.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "routines/codepage.h"
#include "routines/text_routines.h"

namespace balnex::settlement::check {
namespace {

// The numbers of the data record: right-aligned in their fields.
constexpr std::array<std::string_view, 7> number_fields = {"MENNY", "FAR",   "TBAR",  "TBFT",
                                                           "TERIT", "KVAFT", "FMENNY"};

}  // namespace

// Rows are cut or filled to the record length, so every field lies inside its row. The current row
// is -1 only when there are no rows.
frg_rows::frg_rows(const data_layout& layout, std::vector<std::string> rows)
    : layout_(&layout), rows_(std::move(rows)), current_(rows_.empty() ? -1 : 0) {
  for (std::string& r : rows_) r.resize(layout.record_length, ' ');
  for (const field_place& f : layout.fields)
    right_.push_back(std::find(number_fields.begin(), number_fields.end(), f.name) !=
                     number_fields.end());
}

// The view points into the stored row, so it is to be used before that row changes.
std::string_view frg_rows::bytes(int row, int column) const {
  const field_place& f = layout_->fields.at(static_cast<std::size_t>(column));
  return std::string_view(rows_.at(static_cast<std::size_t>(row))).substr(f.at, f.width);
}

std::string frg_rows::field_text(int row, int column) const {
  return to_utf8(bytes(row, column), code_page::cp1250);
}

// Text of exactly the field's width is stored untouched. Otherwise numbers are trimmed and filled
// from the left, so "12" in a field of 7 gets five blanks before it; other text is filled on the
// right, and what is too long loses its end.
void frg_rows::set_field_text(int row, int column, std::string_view utf8) {
  const field_place& f = layout_->fields.at(static_cast<std::size_t>(column));
  std::string value = from_utf8(utf8, code_page::cp1250);
  if (value.size() != f.width) {
    if (right_[static_cast<std::size_t>(column)]) {
      value = std::string(trim_both(value));
      if (value.size() < f.width) value.insert(0, f.width - value.size(), ' ');
    }
    value.resize(f.width, ' ');
  }
  rows_.at(static_cast<std::size_t>(row)).replace(f.at, f.width, value);
}

std::string frg_rows::column_head(int column) const {
  return layout_->fields.at(static_cast<std::size_t>(column)).name;
}

int frg_rows::column_width(int column) const {
  const field_place& f = layout_->fields.at(static_cast<std::size_t>(column));
  // The bold head needs a little more room than its letters.
  return static_cast<int>(std::max(f.width, f.name.size() + 2));
}

bool frg_rows::column_right_aligned(int column) const {
  return right_.at(static_cast<std::size_t>(column));
}

// Blanks are trimmed for display only; field_text returns the field at full width.
std::string frg_rows::cell_text(int row, int column) const {
  const std::string_view b = bytes(row, column);
  return to_utf8(right_[static_cast<std::size_t>(column)] ? trim_both(b) : trim_right(b),
                 code_page::cp1250);
}

void frg_rows::set_current_row(int row) {
  if (row < 0 || row >= row_count()) throw std::out_of_range("frg_rows: no such row");
  current_ = row;
}

}  // namespace balnex::settlement::check
