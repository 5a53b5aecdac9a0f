// row_source: the rows a grid_view shows: a short list held in memory.
//
// The grid asks only for column heads, the number of rows, the text of a
// cell and the current row; vector_row_source shows rows held in memory
// (a table is shown through cursor_rows and cursor_grid instead, which
// never count its rows). Texts are UTF-8. Rows and columns count from 0; current_row() is -1 when there is
// no row. Qt-free.
#pragma once

#include <string>

namespace balnex::shell {

class row_source {
 public:
  virtual ~row_source() = default;
  virtual int column_count() const = 0;
  virtual std::string column_head(int column) const = 0;
  // Width of the column in characters; 0 lets the grid decide.
  virtual int column_width(int /*column*/) const { return 0; }
  // True for columns whose cells align right (numbers, amounts).
  virtual bool column_right_aligned(int /*column*/) const { return false; }
  virtual int row_count() const = 0;
  virtual std::string cell_text(int row, int column) const = 0;
  virtual int current_row() const = 0;
  // The grid moved to `row` (0 .. row_count() - 1).
  virtual void set_current_row(int row) = 0;
};

}  // namespace balnex::shell
