/*
 * Keeps up to capacity_ formatted rows around the pointer's record. The pointer is what the user
 * moves, while the walker reads the neighbouring rows so that the pointer is not disturbed. A move
 * first asks may_move(), then shifts the pointer, brings it back from an end if needed, and lastly
 * selects a row already shown, scrolls in the missing ones or rebuilds them with fill(). current_
 * is an index into rows_, so code that changes the rows must set it too.
 */
#include "shell/cursor_rows.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "store/index/tagged_table.h"

namespace balnex::shell {

// The accesses wrap the cursors and the references bind to the accesses, so the members must stay
// declared in this order. check_columns() comes before reload() because reading a cell looks up
// fields_.
cursor_rows::cursor_rows(store::cursor& pointer, std::vector<grid_column> columns,
                         std::function<bool()> may_move)
    : own_walker_(std::make_unique<store::cursor>(pointer.table())),
      own_pointer_access_(std::make_unique<table_cursor>(pointer)),
      own_walker_access_(std::make_unique<table_cursor>(*own_walker_)),
      pointer_(*own_pointer_access_),
      walker_(*own_walker_access_),
      columns_(std::move(columns)),
      may_move_(std::move(may_move)) {
  check_columns();
  reload();
}

cursor_rows::cursor_rows(grid_cursor& pointer, grid_cursor& walker,
                         std::vector<grid_column> columns, std::function<bool()> may_move)
    : pointer_(pointer),
      walker_(walker),
      columns_(std::move(columns)),
      may_move_(std::move(may_move)) {
  check_columns();
  reload();
}

// An unknown field fails here, when the form is built, not in a paint.
void cursor_rows::check_columns() {
  for (const grid_column& c : columns_) {
    if (c.text) {
      // An empty entry keeps fields_ in step with columns_, since both are indexed by column.
      fields_.emplace_back();
      continue;
    }
    const auto index = pointer_.table().find_field(c.field);
    if (!index) throw std::invalid_argument("grid column without such field: " + c.field);
    fields_.emplace_back(*index);
  }
}

bool cursor_rows::column_right_aligned(int column) const {
  const auto& field = fields_.at(column);
  if (!field) return false;
  const auto type = pointer_.table().fields()[*field].def.type;
  return type == store::field_type::numeric || type == store::field_type::floating ||
         type == store::field_type::integer || type == store::field_type::currency;
}

std::string cursor_rows::cell(const store::record_view& record, int column) const {
  const grid_column& c = columns_[column];
  if (c.text) return c.text(record);
  const std::size_t field = *fields_[column];
  const store::field_def& def = pointer_.table().fields()[field].def;
  switch (def.type) {
    case store::field_type::numeric:
    case store::field_type::floating: {
      const auto value = record.number(field);
      // A number without a value fills its width with asterisks, "*****" for width 5, while a
      // missing date shows as blank.
      return value ? value->to_screen(def.decimals) : std::string(def.width, '*');
    }
    case store::field_type::date: {
      const auto value = record.date(field);
      return value ? value->to_text() : std::string();
    }
    case store::field_type::logical:
      return record.logical(field) ? "I" : "N";
    default:
      return record.text_trimmed(field);
  }
}

cursor_rows::shown_row cursor_rows::read(grid_cursor& on) {
  shown_row row{on.recno(), {}};
  const store::record_view record = on.record();
  row.cells.reserve(columns_.size());
  for (int c = 0; c < column_count(); ++c) row.cells.push_back(cell(record, c));
  return row;
}

std::optional<int> cursor_rows::shown_index(std::uint32_t recno) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].recno == recno) return static_cast<int>(i);
  return std::nullopt;
}

void cursor_rows::set_capacity(int rows) {
  capacity_ = std::max(1, rows);
  reload();
}

void cursor_rows::reload() {
  // If the pointer went from row 4 to a record already shown on row 7, the anchor is 7 and the
  // rows stand still. A record not shown goes on row 4, and with no current row the anchor is 0.
  int anchor = std::max(current_, 0);
  if (!pointer_.eof())
    if (const auto shown = shown_index(pointer_.recno())) anchor = *shown;
  fill(anchor);
}

void cursor_rows::fill(int anchor) {
  // The neighbours are only right in the pointer's order, which may have changed since the last
  // fill.
  if (walker_.order() != pointer_.order()) walker_.set_order(pointer_.order());
  rows_.clear();
  current_ = -1;
  if (pointer_.eof()) {
    fill_from_bottom();
    return;
  }
  const std::uint32_t here = pointer_.recno();
  if (!walker_.go_to(here)) {
    // A record only the pointer sees (shown deleted): it alone.
    rows_.push_back(read(pointer_));
    current_ = 0;
    return;
  }
  // With capacity 5 and anchor 3 but one record above, the loop stops at the top: the current
  // record lands on row 1 and up to three records below it fill the rest.
  anchor = std::clamp(anchor, 0, capacity_ - 1);
  std::vector<shown_row> above;  // nearest first
  bool at_top = false;
  while (static_cast<int>(above.size()) < anchor) {
    if (!walker_.skip(-1)) {
      at_top = true;
      break;
    }
    above.push_back(read(walker_));
  }
  // Reading upward left the walker on the highest row read; it must return before the current
  // record and those below it are read.
  if (!above.empty()) walker_.go_to(here);
  rows_.push_back(read(walker_));
  const auto shown = [&] { return static_cast<int>(above.size() + rows_.size()); };
  while (shown() < capacity_ && walker_.skip(1)) rows_.push_back(read(walker_));
  // The end of the table came first: the rows above fill the grid.
  if (shown() < capacity_ && !at_top) {
    // With capacity 5, anchor 1 and a single record below, three rows are found so far. Two more
    // are read above the highest one, which puts the current record on row 3.
    walker_.go_to(above.empty() ? here : above.back().recno);
    while (shown() < capacity_ && walker_.skip(-1)) above.push_back(read(walker_));
  }
  // The rows above were collected nearest first, so their number is the current row's index and
  // they go in reversed.
  current_ = static_cast<int>(above.size());
  rows_.insert(rows_.begin(), std::make_move_iterator(above.rbegin()),
               std::make_move_iterator(above.rend()));
}

void cursor_rows::fill_from_bottom() {
  // In an empty table the rows stay empty and current_ stays -1, as fill() left them.
  if (!walker_.go_bottom()) return;
  std::vector<shown_row> rows{read(walker_)};
  while (static_cast<int>(rows.size()) < capacity_ && walker_.skip(-1)) rows.push_back(read(walker_));
  rows_.assign(std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend()));
}

double cursor_rows::position() { return pointer_.position(); }

void cursor_rows::back_onto_a_record(bool forward) {
  if (forward)
    pointer_.skip(-1);  // from eof onto the last record
  else
    pointer_.go_to(pointer_.recno());  // off bof, on the first record
}

bool cursor_rows::move(int rows) {
  if (rows == 0 || !may_move()) return false;
  if (pointer_.eof()) {
    // After a search past the end: back onto the last record and on.
    if (rows > 0) return false;
    // One step up from eof lands on the last record, which goes on the bottom row. Still being at
    // eof after a failed skip means there is no record to stand on.
    if (!pointer_.skip(rows)) {
      if (pointer_.eof()) return false;  // nothing to show
      back_onto_a_record(false);
    }
    fill(capacity_ - 1);
    return true;
  }
  const std::uint32_t from = pointer_.recno();
  if (!pointer_.skip(rows)) back_onto_a_record(rows > 0);
  // Down on the last record ends on the same record and is no move. Page Down with three records
  // left stops at the last one and does count.
  if (pointer_.recno() == from) return false;
  follow(rows);
  return true;
}

void cursor_rows::follow(int rows) {
  if (const auto shown = shown_index(pointer_.recno())) {
    current_ = *shown;
    return;
  }
  const int steps = std::abs(rows);
  // With 20 rows shown and the current one on row 18, three steps down need only two new rows, and
  // the record ends on the bottom row. If scrolling in fails, the rows are rebuilt.
  if (steps < capacity_ && !rows_.empty() && scroll_in(rows > 0, pointer_.recno(), steps)) return;
  // A page keeps the current row where it was on the screen.
  fill(steps >= capacity_ ? std::max(current_, 0) : rows > 0 ? capacity_ - 1 : 0);
}

bool cursor_rows::scroll_in(bool forward, std::uint32_t wanted, int at_most) {
  // The shown rows are in the walker's order, so they cannot be extended once the pointer's
  // differs. A later failure may leave rows_ partly scrolled, which is harmless only because
  // follow() then calls fill().
  if (walker_.order() != pointer_.order()) return false;
  if (!walker_.go_to(forward ? rows_.back().recno : rows_.front().recno)) return false;
  for (int i = 0; i < at_most; ++i) {
    if (!walker_.skip(forward ? 1 : -1)) return false;
    shown_row row = read(walker_);
    const bool found = row.recno == wanted;
    if (forward) {
      rows_.push_back(std::move(row));
      if (row_count() > capacity_) rows_.erase(rows_.begin());
    } else {
      rows_.insert(rows_.begin(), std::move(row));
      if (row_count() > capacity_) rows_.pop_back();
    }
    if (found) {
      current_ = forward ? row_count() - 1 : 0;
      return true;
    }
  }
  return false;
}

bool cursor_rows::to_end(bool last) {
  if (!may_move()) return false;
  const std::uint32_t from = pointer_.eof() ? 0 : pointer_.recno();
  if (!(last ? pointer_.go_bottom() : pointer_.go_top()) || pointer_.recno() == from) {
    reload();
    return false;
  }
  // The end's record on the end row of the grid.
  const int end_row = last ? row_count() - 1 : 0;
  // If the record already stands on the end row, selecting it is enough and nothing is read.
  if (const auto shown = shown_index(pointer_.recno()); shown && *shown == end_row)
    current_ = end_row;
  else
    fill(last ? capacity_ - 1 : 0);
  return true;
}

bool cursor_rows::choose_row(int row) {
  if (row < 0 || row >= row_count() || !may_move()) return false;
  const std::uint32_t wanted = rows_[static_cast<std::size_t>(row)].recno;
  const bool was_on = !pointer_.eof();
  const std::uint32_t from = pointer_.recno();
  if (was_on && from == wanted) return false;
  // The rows are unchanged after a successful click, so only current_ is set; the reload is for a
  // row whose record can no longer be reached.
  if (!pointer_.go_to(wanted)) {
    // Gone meanwhile (deleted by another desk): the pointer stays.
    if (was_on) pointer_.go_to(from);
    reload();
    return false;
  }
  current_ = row;
  return true;
}

bool cursor_rows::go_to_position(double fraction) {
  if (!may_move()) return false;
  const std::uint32_t from = pointer_.eof() ? 0 : pointer_.recno();
  if (!pointer_.go_near(fraction)) {
    reload();
    return false;
  }
  // The fraction also chooses the row, so the current row travels down the grid with the scroll
  // bar: with capacity 21, 0.25 puts the record on row 5, 0 on the top row and 1 on the bottom
  // row, as far as the records allow.
  fill(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * (capacity_ - 1))));
  return pointer_.recno() != from;
}

}  // namespace balnex::shell
