/*
 * Is strict about rows and lenient about columns when reading: an unknown row throws
 * std::out_of_range, while a missing cell reads as an empty text and a missing width as 0.
 */
#include "shell/vector_row_source.h"

#include <stdexcept>

namespace balnex::shell {

void vector_row_source::set_width(int column, int chars) {
  if (column < 0 || column >= column_count())
    throw std::out_of_range("vector_row_source: no such column");
  // widths_ stays empty until the first call; with three heads, set_width(1, 20) makes it 0, 20,
  // 0.
  widths_.resize(heads_.size(), 0);
  widths_[column] = chars;
}

int vector_row_source::column_width(int column) const {
  return column >= 0 && column < static_cast<int>(widths_.size()) ? widths_[column] : 0;
}

std::string vector_row_source::cell_text(int r, int column) const {
  const row& cells = rows_.at(r);
  return column >= 0 && column < static_cast<int>(cells.size()) ? cells[column] : std::string{};
}

void vector_row_source::set_current_row(int r) {
  if (r < 0 || r >= row_count()) throw std::out_of_range("vector_row_source: no such row");
  current_ = r;
}

}  // namespace balnex::shell
