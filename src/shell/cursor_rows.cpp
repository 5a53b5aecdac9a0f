#include "shell/cursor_rows.h"

#include <algorithm>
#include <stdexcept>

#include "store/index/tagged_table.h"

namespace balnex::shell {

cursor_rows::cursor_rows(store::cursor& pointer, std::vector<grid_column> columns,
                         std::function<bool()> may_move)
    : pointer_(pointer),
      columns_(std::move(columns)),
      may_move_(std::move(may_move)),
      walker_(pointer.table()) {
  for (int c = 0; c < column_count(); ++c) slot(c);  // an unknown field fails here, not in paint
}

const store::field_slot& cursor_rows::slot(int column) const {
  const auto index = pointer_.table().find_field(columns_.at(column).field);
  if (!index) throw std::invalid_argument("grid column without such field: " + columns_.at(column).field);
  return pointer_.table().fields()[*index];
}

bool cursor_rows::column_right_aligned(int column) const {
  const auto type = slot(column).def.type;
  return type == store::field_type::numeric || type == store::field_type::floating ||
         type == store::field_type::integer || type == store::field_type::currency;
}

int cursor_rows::row_count() const {
  recnos_.clear();
  walker_.set_order(pointer_.order());
  for (bool on = walker_.go_top(); on; on = walker_.skip(1)) recnos_.push_back(walker_.recno());
  return static_cast<int>(recnos_.size());
}

std::string cursor_rows::cell_text(int row, int column) const {
  const store::record_view record = pointer_.table().record(recnos_.at(row));
  const store::field_slot& s = slot(column);
  const std::size_t field = record.index_of(s.def.name);
  switch (s.def.type) {
    case store::field_type::numeric:
    case store::field_type::floating: {
      const auto value = record.number(field);
      return value ? value->to_screen(s.def.decimals) : std::string(s.def.width, '*');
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

int cursor_rows::current_row() const {
  if (pointer_.eof() || recnos_.empty()) return -1;
  const auto it = std::find(recnos_.begin(), recnos_.end(), pointer_.recno());
  return it == recnos_.end() ? -1 : static_cast<int>(it - recnos_.begin());
}

void cursor_rows::set_current_row(int row) {
  if (!may_move_ || may_move_()) pointer_.go_to(recnos_.at(row));
}

}  // namespace balnex::shell
