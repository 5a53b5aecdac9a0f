// cursor_rows: the rows a grid over a table shows: those that fit in the
// grid around the current record of the form's pointer, in the pointer's
// order.
//
// The grid's cost does not grow with the table: only the shown rows are
// read (when the grid is refreshed or resized), and a move skips the
// pointer from its record and reads just the rows it brings into view. No
// key, paint or refresh walks or counts the table; the scroll bar's place
// is estimated from the key (cursor_position.h).
//
// The current record keeps its row on the screen where it can: a refresh
// finds it among the rows shown, or puts it on the row the current row
// had; Up at the top row and Down at the bottom row scroll by one; a page
// keeps the row. At eof (a search that found nothing) the last rows show
// and no row is current. Moves refused by `may_move` (while a record is
// being edited) and moves past either end do nothing; the pointer is never
// left at bof or eof by the grid.
//
// Cells are formatted by field type: text trimmed, numbers in screen form,
// dates as "yyyy.mm.dd", logicals as "I"/"N"; or by the column's own
// function of the record. Deleted records never show. The walker that
// reads the rows sees the table as a new cursor does, without the
// pointer's filter. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/grid_cursor.h"
#include "store/cursor/cursor.h"

namespace balnex::shell {

struct grid_column {
  std::string head;
  std::string field;  // shown by type; unused when `text` is given
  int width = 0;      // characters; 0 lets the grid decide
  std::function<std::string(const store::record_view&)> text = {};
};

class cursor_rows {
 public:
  // `pointer` is the form's cursor; the rows follow its order. `may_move`
  // (empty: always) says whether the grid may move the pointer now. Throws
  // std::invalid_argument for a column without such a field.
  cursor_rows(store::cursor& pointer, std::vector<grid_column> columns,
              std::function<bool()> may_move = {});
  // The same over the given cursors (`walker` on the same table), for
  // tests that count what the grid does.
  cursor_rows(grid_cursor& pointer, grid_cursor& walker, std::vector<grid_column> columns,
              std::function<bool()> may_move = {});

  int column_count() const { return static_cast<int>(columns_.size()); }
  const std::string& column_head(int column) const { return columns_.at(column).head; }
  int column_width(int column) const { return columns_.at(column).width; }
  bool column_right_aligned(int column) const;

  // ---- The rows shown ----
  // How many rows fit in the grid (at least 1); the rows are read again.
  void set_capacity(int rows);
  int capacity() const { return capacity_; }
  // Reads the rows again around the pointer's record (after the pointer
  // moved or the table changed).
  void reload();
  int row_count() const { return static_cast<int>(rows_.size()); }
  const std::string& cell_text(int row, int column) const {
    return rows_.at(row).cells.at(column);
  }
  // The shown row of the pointer's record; -1 when it has none (eof).
  int current_row() const { return current_; }
  // The scroll bar's place, 0 (first record) to 1 (last); 1 at eof.
  double position();

  // ---- Moves of the pointer; each true when the pointer moved ----
  // Rows forward (back when negative), stopping at the ends.
  bool move(int rows);
  bool to_first() { return to_end(false); }
  bool to_last() { return to_end(true); }
  // The record of a shown row (a click on it).
  bool choose_row(int row);
  // A record about `fraction` of the way through the order (the scroll
  // bar dragged there).
  bool go_to_position(double fraction);
  bool may_move() const { return !may_move_ || may_move_(); }

 private:
  struct shown_row {
    std::uint32_t recno;
    std::vector<std::string> cells;
  };

  void check_columns();
  std::string cell(const store::record_view& record, int column) const;
  shown_row read(grid_cursor& on);
  std::optional<int> shown_index(std::uint32_t recno) const;
  // Reads the rows with the pointer's record on row `anchor` (as near as
  // the ends of the table allow).
  void fill(int anchor);
  void fill_from_bottom();
  // After the pointer moved `rows` from the shown rows: finds its record,
  // scrolling in the rows next to the shown ones.
  void follow(int rows);
  bool scroll_in(bool forward, std::uint32_t wanted, int at_most);
  bool to_end(bool last);
  // At the ends the pointer stays on the first or last record, never at
  // bof or eof.
  void back_onto_a_record(bool forward);

  std::unique_ptr<store::cursor> own_walker_;
  std::unique_ptr<grid_cursor> own_pointer_access_, own_walker_access_;
  grid_cursor& pointer_;
  grid_cursor& walker_;
  std::vector<grid_column> columns_;
  std::vector<std::optional<std::size_t>> fields_;  // per column; none for a computed one
  std::function<bool()> may_move_;
  int capacity_ = 1;
  std::vector<shown_row> rows_;
  int current_ = -1;
};

}  // namespace balnex::shell
