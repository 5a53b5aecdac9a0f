// cursor_rows: the rows of a table for a read-only grid, in the order of a
// table cursor, the grid's current row being that cursor's record.
//
// Forms show a table in a grid_view through this: the grid lists every
// visible record in the pointer's order (deleted records never show), and
// moving in the grid moves the pointer, unless the form says it may not
// (while a record is being edited). Cells are formatted by field type:
// text trimmed, numbers in screen form, dates as "yyyy.mm.dd", logicals as
// "I"/"N". Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/row_source.h"
#include "store/cursor/cursor.h"

namespace balnex::shell {

struct grid_column {
  std::string head;
  std::string field;
  int width = 0;  // characters; 0 lets the grid decide
};

class cursor_rows final : public row_source {
 public:
  // `pointer` is the form's cursor; the rows follow its order. `may_move`
  // (empty: always) says whether the grid may move the pointer now.
  cursor_rows(store::cursor& pointer, std::vector<grid_column> columns,
              std::function<bool()> may_move = {});

  int column_count() const override { return static_cast<int>(columns_.size()); }
  std::string column_head(int column) const override { return columns_.at(column).head; }
  int column_width(int column) const override { return columns_.at(column).width; }
  bool column_right_aligned(int column) const override;
  // Walks the table afresh, so the rows reflect every change made since.
  int row_count() const override;
  std::string cell_text(int row, int column) const override;
  int current_row() const override;
  void set_current_row(int row) override;

 private:
  const store::field_slot& slot(int column) const;

  store::cursor& pointer_;
  std::vector<grid_column> columns_;
  std::function<bool()> may_move_;
  mutable store::cursor walker_;
  mutable std::vector<std::uint32_t> recnos_;
};

}  // namespace balnex::shell
