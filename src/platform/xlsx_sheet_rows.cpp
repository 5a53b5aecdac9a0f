/*
 * Turns cell and row calls into the <row> elements of a sheet, holding one row at a time. The
 * write methods pass through check, which also widens the used range, and then fill a slot of
 * cells_. Going to a lower row makes move_to serialise the held row into out_, after which it
 * cannot be changed. finish must follow the last call, or the row still held is lost. dimension
 * reads the range that check collected, not the rows themselves.
 */
#include "platform/xlsx_sheet_rows.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace balnex::platform {

namespace {

constexpr int max_string_characters = 32767;  // the library's LXW_STR_MAX

// Column letters have no zero digit, hence the c - 1 in each step. Column 27 starts with c = 28:
// 27 % 26 gives 'B', then c = 1 gives 'A'. The letters come out last first and are appended in
// reverse, as "AB".
void append_column_letters(std::string& out, int column) {
  char letters[4];
  int n = 0;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) out.push_back(letters[--n]);
}

void append_int(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void append_cell_name(std::string& out, int row, int column) {
  append_column_letters(out, column);
  append_int(out, static_cast<long long>(row) + 1);
}

// As printf's "%.16G" in the C locale: at most 16 significant digits,
// capital E and INF/NAN.
void append_number(std::string& out, double value) {
  // The longest result, such as -1.234567890123456e-308, takes 23 characters, so the buffer is
  // large enough. Sixteen digits also hide rounding noise: 0.1 + 0.2 is written as 0.3.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16).ptr;
  for (char* p = text; p != end; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  out.append(text, end);
}

// "&", "<", ">" as entities (as the library writes every text out) and,
// for a cell's text, the characters below a blank other than tab and line
// feed as _xHHHH_ (as the library stores an inline string).
void append_escaped(std::string& out, std::string_view text, bool control_characters) {
  static constexpr char hex[] = "0123456789ABCDEF";
  // Start of the stretch not yet copied. Each special character first flushes that stretch, so
  // "a<b" goes out as "a", "&lt;" and "b". A carriage return, 0x0D, becomes "_x000D_".
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const bool control = control_characters && c < ' ' && c != '\t' && c != '\n';
    if (c != '&' && c != '<' && c != '>' && !control) continue;
    out.append(text.substr(plain, at - plain));
    plain = at + 1;
    if (c == '&') {
      out.append("&amp;");
    } else if (c == '<') {
      out.append("&lt;");
    } else if (c == '>') {
      out.append("&gt;");
    } else {
      out.append("_x00");
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
      out.push_back('_');
    }
  }
  out.append(text.substr(plain));
}

// A blank, tab or line feed at either end (the other blanks of C's
// isspace are written as _xHHHH_ by then).
bool needs_preserve(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

// Counts the bytes that do not continue a character (10xxxxxx), because the string limit is in
// characters: a two-byte "é" counts once.
std::size_t utf8_length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

// Refuses a position outside the sheet, or above the held row when both keep flags are set, before
// it changes anything. An accepted position widens the range at once, even if the caller then
// stores no cell, as with a string that is too long.
lxw_error xlsx_sheet_rows::check(int row, int column, bool keep_row, bool keep_column) {
  if (row < 0 || row >= static_cast<int>(LXW_ROW_MAX) || column < 0 ||
      column >= static_cast<int>(LXW_COL_MAX))
    return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
  if (keep_row && keep_column && row < row_) return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
  if (keep_row) {
    if (row_min_ == unset || row < row_min_) row_min_ = row;
    if (row_max_ == unset || row > row_max_) row_max_ = row;
  }
  if (keep_column) {
    if (column_min_ == unset || column < column_min_) column_min_ = column;
    if (column_max_ == unset || column > column_max_) column_max_ = column;
  }
  return LXW_NO_ERROR;
}

void xlsx_sheet_rows::move_to(int row) {
  if (row <= row_) return;
  // Must come before row_ changes, since write_row and write_cell take the row number from it.
  // Staying on the same row writes nothing, so its cells may come in any column order.
  write_row();
  row_ = row;
}

// The slots are kept from row to row and only ever grow. first_used_ and last_used_ limit what
// write_row scans, and a second write to the same cell replaces the first. The reference holds
// only until the next call that may resize cells_.
xlsx_sheet_rows::cell& xlsx_sheet_rows::cell_at(int row, int column) {
  move_to(row);
  if (static_cast<std::size_t>(column) >= cells_.size()) cells_.resize(static_cast<std::size_t>(column) + 1);
  if (first_used_ == -1 || column < first_used_) first_used_ = column;
  if (column > last_used_) last_used_ = column;
  return cells_[static_cast<std::size_t>(column)];
}

lxw_error xlsx_sheet_rows::write_string(int row, int column, std::string_view text,
                                        lxw_format* format) {
  text = up_to_nul(text);
  // Empty text with a format still has to show that format, so it becomes a blank. Without one
  // nothing is stored and the position is not even checked.
  if (text.empty()) return format != nullptr ? write_blank(row, column, format) : LXW_NO_ERROR;
  if (const lxw_error e = check(row, column)) return e;
  if (utf8_length(text) > max_string_characters) return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
  cell& c = cell_at(row, column);
  c.what = kind::text;
  c.text.assign(text);
  c.format = format;
  return LXW_NO_ERROR;
}

lxw_error xlsx_sheet_rows::write_number(int row, int column, double value, lxw_format* format) {
  if (const lxw_error e = check(row, column)) return e;
  cell& c = cell_at(row, column);
  c.what = kind::number;
  c.number = value;
  c.format = format;
  return LXW_NO_ERROR;
}

lxw_error xlsx_sheet_rows::write_blank(int row, int column, lxw_format* format) {
  // The library leaves out a blank without a format altogether.
  if (format == nullptr) return LXW_NO_ERROR;
  if (const lxw_error e = check(row, column)) return e;
  cell& c = cell_at(row, column);
  c.what = kind::blank;
  c.format = format;
  return LXW_NO_ERROR;
}

lxw_error xlsx_sheet_rows::write_formula(int row, int column, std::string_view text,
                                         double result, lxw_format* format) {
  text = up_to_nul(text);
  if (const lxw_error e = check(row, column)) return e;
  // The file holds formulas without their equals sign: "=SUM(A1:A3)" is kept as "SUM(A1:A3)".
  if (text.starts_with('=')) text.remove_prefix(1);
  cell& c = cell_at(row, column);
  c.what = kind::formula;
  c.text.assign(text);
  c.number = result;
  c.format = format;
  return LXW_NO_ERROR;
}

lxw_error xlsx_sheet_rows::set_row(int row, lxw_format* format) {
  // Passing a column already counted keeps a row format from widening the column range; column 0
  // stands in while there is none.
  if (const lxw_error e = check(row, column_min_ == unset ? 0 : column_min_)) return e;
  move_to(row);
  // Makes write_row emit the row even if it gets no cells or the format is null.
  row_set_ = true;
  row_format_ = format;
  return LXW_NO_ERROR;
}

lxw_error xlsx_sheet_rows::merge_range(int first_row, int first_column, int last_row,
                                       int last_column, std::string_view text,
                                       lxw_format* format) {
  if (first_row == last_row && first_column == last_column) return LXW_ERROR_PARAMETER_VALIDATION;
  if (first_row > last_row) std::swap(first_row, last_row);
  if (first_column > last_column) std::swap(first_column, last_column);
  // Testing the far corner first refuses a range that leaves the sheet before any of its cells is
  // stored.
  if (const lxw_error e = check(last_row, last_column)) return e;
  // As the library, the outcome of each cell is not looked at.
  write_string(first_row, first_column, text, format);
  // Goes row by row because each new row flushes the one before. After a formatted merge of rows 3
  // to 5, row 5 is the held one and rows 3 and 4 are already written.
  for (int r = first_row; r <= last_row; ++r)
    for (int c = first_column; c <= last_column; ++c)
      if (r != first_row || c != first_column) write_blank(r, c, format);
  return LXW_NO_ERROR;
}

lxw_error xlsx_sheet_rows::set_column(int first_column, int last_column, lxw_format* format) {
  if (first_column > last_column) std::swap(first_column, last_column);
  // Only columns with a format count towards the dimension.
  const bool counts = format != nullptr;
  if (const lxw_error e = check(0, first_column, false, counts)) return e;
  if (const lxw_error e = check(0, last_column, false, counts)) return e;
  if (column_formats_.size() <= static_cast<std::size_t>(last_column))
    column_formats_.resize(static_cast<std::size_t>(last_column) + 1);
  // Formats are looked up when a row is serialised, so a change here also reaches the row still
  // held, but none written earlier. A null format clears the columns.
  std::fill(column_formats_.begin() + first_column, column_formats_.begin() + last_column + 1,
            format);
  return LXW_NO_ERROR;
}

void xlsx_sheet_rows::finish() { write_row(); }

// The cell's own format wins, then the row's, then the column's; with none of them the style is 0,
// which the callers leave out of the XML.
int xlsx_sheet_rows::style_of(int column, const cell& c) const {
  lxw_format* format = c.format;
  if (format == nullptr) format = row_format_;
  if (format == nullptr && static_cast<std::size_t>(column) < column_formats_.size())
    format = column_formats_[static_cast<std::size_t>(column)];
  return format == nullptr ? 0 : lxw_format_get_xf_index(format);
}

void xlsx_sheet_rows::write_row() {
  // Nothing is held, so no element is due. Since the state is reset at the end, a repeated finish
  // adds nothing.
  if (first_used_ == -1 && !row_set_) return;
  out_.append("<row r=\"");
  append_int(out_, static_cast<long long>(row_) + 1);
  out_.push_back('"');
  if (row_format_ != nullptr) {
    if (const int style = lxw_format_get_xf_index(row_format_); style != 0) {
      out_.append(" s=\"");
      append_int(out_, style);
      out_.append("\" customFormat=\"1\"");
    }
  }
  if (first_used_ == -1) {
    out_.append("/>");
  } else {
    out_.push_back('>');
    for (int column = first_used_; column <= last_used_; ++column) {
      cell& c = cells_[static_cast<std::size_t>(column)];
      if (c.what == kind::none) continue;
      write_cell(column, c);
      // Frees the slot for the next row; otherwise this cell would show up again there.
      c.what = kind::none;
    }
    out_.append("</row>");
  }
  rows_written_ = true;
  first_used_ = last_used_ = -1;
  row_set_ = false;
  row_format_ = nullptr;
}

void xlsx_sheet_rows::write_cell(int column, const cell& c) {
  out_.append("<c r=\"");
  append_cell_name(out_, row_, column);
  out_.push_back('"');
  if (const int style = style_of(column, c); style != 0) {
    out_.append(" s=\"");
    append_int(out_, style);
    out_.push_back('"');
  }
  // The opening <c tag is still unclosed here, so each kind supplies its own ">" or "/>".
  switch (c.what) {
    case kind::text:
      out_.append(needs_preserve(c.text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                         : " t=\"inlineStr\"><is><t>");
      append_escaped(out_, c.text, true);
      out_.append("</t></is></c>");
      break;
    case kind::number:
      out_.append("><v>");
      append_number(out_, c.number);
      out_.append("</v></c>");
      break;
    case kind::blank:
      out_.append("/>");
      break;
    case kind::formula:
      out_.append("><f>");
      // Formulas get only the entities; the _xHHHH_ form is for cell text.
      append_escaped(out_, c.text, false);
      out_.append("</f><v>");
      append_number(out_, c.number);
      out_.append("</v></c>");
      break;
    case kind::none:
      break;
  }
}

// Rows 0 to 19 with columns 0 to 7 give "A1:H20", and a single cell gives just its name. If only
// column formats were counted, the rows are unset and taken as 0, so columns 1 to 3 give "B1:D1".
std::string xlsx_sheet_rows::dimension() const {
  std::string ref;
  if (column_min_ == unset) return "A1";
  const int first_row = row_min_ == unset ? 0 : row_min_;
  const int last_row = row_max_ == unset ? 0 : row_max_;
  append_cell_name(ref, first_row, column_min_);
  if (first_row != last_row || column_min_ != column_max_) {
    ref.push_back(':');
    append_cell_name(ref, last_row, column_max_);
  }
  return ref;
}

}  // namespace balnex::platform
