/*
 * Keeps a workbook in memory: the checked calls of worksheet arrive in the put functions, which
 * store them in maps and lists that the readers look up. The workbook owns its sheets, and each
 * sheet holds a reference to the workbook's closed_ flag. One close therefore stops writing on all
 * of them, while what was stored stays readable.
 */
#include "platform/workbook_recorder.h"

namespace balnex::platform {

void recorded_worksheet::require_open() const {
  if (closed_) throw std::logic_error("workbook is closed; sheet " + name_);
}

const recorded_worksheet::cell* recorded_worksheet::at(int row, int column) const {
  const auto found = cells_.find({row, column});
  return found == cells_.end() ? nullptr : &found->second;
}

std::string recorded_worksheet::text_at(int row, int column) const {
  const cell* found = at(row, column);
  if (found == nullptr) return {};
  const auto* text = std::get_if<std::string>(&found->value);
  return text == nullptr ? std::string() : *text;
}

void recorded_worksheet::put(int row, int column, const cell_value& value,
                             const cell_format& format) {
  require_open();
  // A second write to the same cell replaces both its value and its format.
  cells_[{row, column}] = {value, format};
}

void recorded_worksheet::put_merge(int first_row, int first_column, int last_row, int last_column,
                                   std::string_view text, const cell_format& format) {
  require_open();
  merges_.push_back({first_row, first_column, last_row, last_column, format});
  // Only the first cell is stored; the rest of the range appears in merges_ alone, so at() gives
  // nullptr there unless they were written separately.
  cells_[{first_row, first_column}] = {std::string(text), format};
}

void recorded_worksheet::put_column_width(int first_column, int last_column, double width,
                                          const cell_format& format) {
  require_open();
  // Calls are kept in order, overlapping ones too, whereas row formats keep just the latest for a
  // row.
  columns_.push_back({first_column, last_column, width, format});
}

void recorded_worksheet::put_row_format(int row, const cell_format& format) {
  require_open();
  row_formats_[row] = format;
}

void recorded_worksheet::put_freeze_panes(int row, int column) {
  require_open();
  frozen_.emplace(row, column);
}

worksheet& recorded_workbook::add_sheet(std::string_view name) {
  if (closed_) throw std::logic_error("workbook is closed");
  std::vector<std::string> taken;
  for (const auto& sheet : sheets_) taken.push_back(sheet->name());
  if (auto problem = sheet_name_problem(name, taken)) throw workbook_error(*problem);
  // Each sheet is allocated on its own, so references returned earlier stay valid when sheets_
  // grows.
  sheets_.push_back(std::make_unique<recorded_worksheet>(std::string(name), closed_));
  return *sheets_.back();
}

void recorded_workbook::close() {
  if (closed_) throw std::logic_error("workbook is closed");
  closed_ = true;
}

const recorded_worksheet& recorded_workbook::sheet(std::string_view name) const {
  for (const auto& sheet : sheets_) {
    // Compares exactly, letter case included, unlike the check for taken names in add_sheet.
    if (sheet->name() == name) return *sheet;
  }
  throw std::out_of_range("no sheet " + std::string(name));
}

}  // namespace balnex::platform
