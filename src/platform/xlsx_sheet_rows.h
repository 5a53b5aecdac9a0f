// xlsx_sheet_rows: the <sheetData> rows of a worksheet written row by row,
// byte for byte as libxlsxwriter writes them in its constant-memory mode,
// but into our own buffer and without printf for every cell.
//
// The library's own writer spends most of a large statement's time
// formatting cells through fprintf; this one keeps the same model (one
// current row; writes to a row above it refused; a row written out when a
// later one begins; a cell without a format taking its row's, else its
// column's; style numbers asked of the library when a row is written out,
// so the workbook's list of styles comes out in the same order) and the
// same text: inline strings, control characters as _xHHHH_, "&", "<", ">"
// as entities, xml:space="preserve" for a text that begins or ends with a
// blank, numbers as printf's "%.16G" writes them in the C locale. The
// sheet's <dimension> follows the library's rule too. Every call answers
// the error code the library's function of that name would.
#pragma once

#include <xlsxwriter.h>

#include <string>
#include <string_view>
#include <vector>

namespace balnex::platform {

class xlsx_sheet_rows {
 public:
  // Rows written out go to `out`, appended; the owner takes them away
  // whenever it likes.
  explicit xlsx_sheet_rows(std::string& out) : out_(out) {}

  // `text` ends at its first NUL, as a C string would.
  lxw_error write_string(int row, int column, std::string_view text, lxw_format* format);
  lxw_error write_number(int row, int column, double value, lxw_format* format);
  lxw_error write_blank(int row, int column, lxw_format* format);
  // `text` with or without its leading "=".
  lxw_error write_formula(int row, int column, std::string_view text, double result,
                          lxw_format* format);
  lxw_error set_row(int row, lxw_format* format);
  // The cells worksheet_merge_range writes: the text in the first cell,
  // blanks in the others (those in rows already left are skipped, as the
  // library skips them). The range itself is the library's to record.
  lxw_error merge_range(int first_row, int first_column, int last_row, int last_column,
                        std::string_view text, lxw_format* format);
  // The format of the columns' empty cells, as worksheet_set_column keeps it.
  lxw_error set_column(int first_column, int last_column, lxw_format* format);

  // Writes out the current row. Call before the library closes the workbook:
  // the style numbers must be known before it writes its list of styles.
  void finish();

  bool has_rows() const { return rows_written_; }
  // The sheet's <dimension ref="...">: "A1" for a sheet without rows.
  std::string dimension() const;

 private:
  enum class kind : unsigned char { none, text, number, blank, formula };
  struct cell {
    kind what = kind::none;
    double number = 0;
    std::string text;  // the string, or the formula without "="
    lxw_format* format = nullptr;
  };

  lxw_error check(int row, int column, bool keep_row = true, bool keep_column = true);
  cell& cell_at(int row, int column);
  void move_to(int row);
  void write_row();
  void write_cell(int column, const cell& c);
  int style_of(int column, const cell& c) const;

  std::string& out_;
  int row_ = 0;  // the current row; the library starts at the first
  bool row_set_ = false;
  lxw_format* row_format_ = nullptr;
  std::vector<cell> cells_;  // of the current row, by column
  int first_used_ = -1, last_used_ = -1;
  std::vector<lxw_format*> column_formats_;
  bool rows_written_ = false;
  static constexpr int unset = -1;
  int row_min_ = unset, row_max_ = unset, column_min_ = unset, column_max_ = unset;
};

}  // namespace balnex::platform
