/*
 * Holds report rows in memory, cells and styles in two vectors that add() extends together, so one
 * row index serves both.
 */
#include "shell/report/vector_report_rows.h"

#include <stdexcept>
#include <string>

namespace balnex {

void vector_report_rows::add(std::vector<report_value> cells, row_style style) {
  if (cells.size() > field_count_) {
    throw std::invalid_argument("vector_report_rows: a row of " + std::to_string(cells.size()) +
                                " cells in a source of " + std::to_string(field_count_) +
                                " fields");
  }
  // Pads a short row with blanks, std::monostate being the variant's first alternative: 3 cells in
  // a source of 5 fields gain two blank ones.
  cells.resize(field_count_);
  rows_.push_back(std::move(cells));
  styles_.push_back(style);
}

report_value vector_report_rows::cell(std::size_t row, std::size_t field) {
  if (field >= field_count_) {
    throw std::out_of_range("vector_report_rows: field " + std::to_string(field) +
                            " asked of a source of " + std::to_string(field_count_) + " fields");
  }
  return rows_.at(row).at(field);
}

}  // namespace balnex
