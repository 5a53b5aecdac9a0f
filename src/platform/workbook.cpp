/*
 * Holds the part of sheet writing that does not depend on the kind of workbook. The public
 * worksheet methods check positions and arguments first, then pass the work to the protected put
 * functions that a derived class supplies, so those receive positions inside the sheet. merged_
 * remembers the accepted merges of one sheet so that a later one can be tested against them.
 * cell_name and sheet_name_problem stand apart from any sheet.
 */
#include "platform/workbook.h"

#include <algorithm>

#include "platform/name_fold.h"
#include "routines/utf8.h"

namespace balnex::platform {

namespace {

void check_cell(int row, int column) {
  if (row < 0 || row >= workbook_rows || column < 0 || column >= workbook_columns) {
    throw std::out_of_range("worksheet: no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
}

void check_column(int column) { check_cell(0, column); }

}  // namespace

std::string cell_name(int row, int column) {
  check_cell(row, column);
  std::string letters;
  // Column letters have no zero digit, hence the rest - 1 in both places. Column 27 starts with
  // rest 28: 27 % 26 gives 'B', then rest 1 gives 'A', put in front to make "AB".
  for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  }
  return letters + std::to_string(row + 1);
}

std::optional<std::string> sheet_name_problem(std::string_view name,
                                              const std::vector<std::string>& taken) {
  // Must come first: front and back below need at least one character.
  if (name.empty()) return "a sheet needs a name";
  std::size_t characters = 0;
  // Steps by whole UTF-8 characters, so an accented letter counts once though it takes two bytes.
  for (std::size_t at = 0; at < name.size(); at += utf8_decode_at(name, at).size) ++characters;
  if (characters > 31) return "sheet name over 31 characters: " + std::string(name);
  if (name.find_first_of("[]:*?/\\") != std::string_view::npos) {
    return "sheet name with one of [ ] : * ? / \\: " + std::string(name);
  }
  if (name.front() == '\'' || name.back() == '\'') {
    return "sheet name beginning or ending with an apostrophe: " + std::string(name);
  }
  for (const auto& other : taken) {
    if (same_name(other, name)) return "sheet name taken: " + std::string(name);
  }
  return std::nullopt;
}

void worksheet::write_text(int row, int column, std::string_view text, const cell_format& format) {
  check_cell(row, column);
  // Goes through put_text, not put, so that a writer overriding it can use the view without a
  // string being made.
  put_text(row, column, text, format);
}

void worksheet::put_text(int row, int column, std::string_view text, const cell_format& format) {
  put(row, column, std::string(text), format);
}

void worksheet::write_number(int row, int column, double value, const cell_format& format) {
  check_cell(row, column);
  put(row, column, value, format);
}

void worksheet::write_number(int row, int column, Decimal value, const cell_format& format) {
  // units counts steps of 1/Decimal::scale; the division turns them into a plain number, and the
  // double overload checks the cell.
  write_number(row, column, static_cast<double>(value.units()) / Decimal::scale, format);
}

void worksheet::write_date(int row, int column, Date date, const cell_format& format) {
  check_cell(row, column);
  cell_format dated = format;
  if (dated.number_format.empty()) dated.number_format = default_date_format;
  // Tested before the range check, so an empty date becomes a blank cell that still carries the
  // date format.
  if (date.empty()) {
    put(row, column, std::monostate{}, dated);
    return;
  }
  // Spreadsheets count a 29 February 1900 that never existed, so day numbers reckoned from
  // 1899.12.30 agree with theirs only from 1 March 1900 on.
  if (date < *Date::from_ymd(1900, 3, 1)) {
    throw std::out_of_range("worksheet: no spreadsheet date for " + date.to_text());
  }
  put(row, column, date, dated);
}

void worksheet::write_formula(int row, int column, std::string_view text, double result,
                              const cell_format& format) {
  check_cell(row, column);
  put(row, column, formula{std::string(text), result}, format);
}

void worksheet::write_blank(int row, int column, const cell_format& format) {
  check_cell(row, column);
  put(row, column, std::monostate{}, format);
}

void worksheet::merge(int first_row, int first_column, int last_row, int last_column,
                      std::string_view text, const cell_format& format) {
  check_cell(first_row, first_column);
  check_cell(last_row, last_column);
  if (first_row > last_row || first_column > last_column ||
      (first_row == last_row && first_column == last_column)) {
    throw std::invalid_argument("worksheet: merge needs two cells or more, from " +
                                cell_name(first_row, first_column) + " to " +
                                cell_name(last_row, last_column));
  }
  // Two ranges overlap only when both their rows and their columns meet. A1:C1 and C1:D2 share C1
  // and are refused; A1:B1 and C1:D1 share rows but no column and pass.
  for (const auto& other : merged_) {
    if (first_row <= other.last_row && other.first_row <= last_row &&
        first_column <= other.last_column && other.first_column <= last_column) {
      throw workbook_error("worksheet: merge " + cell_name(first_row, first_column) + ":" +
                           cell_name(last_row, last_column) + " overlaps another");
    }
  }
  put_merge(first_row, first_column, last_row, last_column, text, format);
  // Recorded only after put_merge returns, so a merge that throws there does not block its range.
  merged_.push_back({first_row, first_column, last_row, last_column});
}

void worksheet::set_column_width(int first_column, int last_column, double width,
                                 const cell_format& format) {
  check_column(first_column);
  check_column(last_column);
  // Columns given in reverse order are accepted and swapped, so put_column_width gets first <=
  // last; merge throws for reversed corners instead.
  if (first_column > last_column) std::swap(first_column, last_column);
  put_column_width(first_column, last_column, width, format);
}

void worksheet::set_row_format(int row, const cell_format& format) {
  check_cell(row, 0);
  put_row_format(row, format);
}

void worksheet::freeze_panes(int row, int column) {
  check_cell(row, column);
  put_freeze_panes(row, column);
}

}  // namespace balnex::platform
