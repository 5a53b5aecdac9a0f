// workbook: writing spreadsheet files, as the two statements write them:
// sheets of text, numbers, dates and formulas in formatted cells, merged
// headings, column widths, a frozen heading.
//
// The statements fill a worksheet through this interface; xlsx_workbook
// (workbook_xlsx.h) writes the .xlsx file, recorded_workbook
// (workbook_recorder.h) keeps the cells for tests. Rows and columns count
// from 0: row 0 is the sheet's row 1, column 0 is column A (cell_name
// gives the "A1" form that formulas use). Text is UTF-8. A formula is
// written with its result, so that a reader that does not recalculate
// shows the right value. Writing outside the sheet (row 1048576 or column
// 16384 on) throws std::out_of_range; writing to a closed workbook throws
// std::logic_error.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::platform {

inline constexpr int workbook_rows = 1'048'576;
inline constexpr int workbook_columns = 16'384;

// "A1" for row 0, column 0; "AB12" for row 11, column 27.
std::string cell_name(int row, int column);

enum class horizontal_alignment { general, left, centre, right };
enum class vertical_alignment { bottom, centre, top };

// How a cell looks. The default format is the sheet's plain format.
struct cell_format {
  bool bold = false;
  bool italic = false;
  double font_size = 0;                        // points; 0: the default size
  std::optional<std::uint32_t> font_colour{};  // 0xRRGGBB
  std::optional<std::uint32_t> fill_colour{};  // 0xRRGGBB, solid background
  horizontal_alignment align = horizontal_alignment::general;
  vertical_alignment vertical = vertical_alignment::bottom;
  bool border = false;  // a thin line around the cell
  bool wrap = false;
  std::string number_format{};  // "#,##0", "0.00", "yyyy.mm.dd"; empty: General

  bool is_plain() const { return *this == cell_format{}; }
  friend bool operator==(const cell_format&, const cell_format&) = default;
  friend std::partial_ordering operator<=>(const cell_format&, const cell_format&) = default;
};

// The date format of write_date when the format names none.
inline constexpr std::string_view default_date_format = "yyyy.mm.dd";

struct formula {
  std::string text{};  // "=SUM(G7:G20)"
  double result = 0;
  friend bool operator==(const formula&, const formula&) = default;
};

// What a cell holds: nothing (a formatted blank), text, a number, a date
// or a formula.
using cell_value = std::variant<std::monostate, std::string, double, Date, formula>;

class worksheet {
 public:
  virtual ~worksheet() = default;

  void write_text(int row, int column, std::string_view text, const cell_format& format = {});
  void write_number(int row, int column, double value, const cell_format& format = {});
  // Exact amounts become the nearest spreadsheet number.
  void write_number(int row, int column, Decimal value, const cell_format& format = {});
  // A day from 1900.03.01 on, with default_date_format unless the format
  // names another. The empty date leaves a blank cell in that format.
  void write_date(int row, int column, Date date, const cell_format& format = {});
  void write_formula(int row, int column, std::string_view text, double result,
                     const cell_format& format = {});
  void write_blank(int row, int column, const cell_format& format);

  // One cell over the range (both corners included, at least two cells)
  // showing `text`. Ranges may not overlap (the file format forbids it):
  // an overlapping one throws workbook_error.
  void merge(int first_row, int first_column, int last_row, int last_column, std::string_view text,
             const cell_format& format = {});
  // Width in characters of the default font, and the format of the
  // columns' empty cells.
  void set_column_width(int first_column, int last_column, double width,
                        const cell_format& format = {});
  // The format of the row's empty cells.
  void set_row_format(int row, const cell_format& format);
  // Rows above `row` and columns left of `column` stay in view when
  // scrolling: freeze_panes(6, 0) keeps the top six rows.
  void freeze_panes(int row, int column);

 protected:
  virtual void put(int row, int column, const cell_value& value, const cell_format& format) = 0;
  // A text cell; a writer that need not keep the text overrides it to spare
  // the copy. By default put with the text.
  virtual void put_text(int row, int column, std::string_view text, const cell_format& format);
  virtual void put_merge(int first_row, int first_column, int last_row, int last_column,
                         std::string_view text, const cell_format& format) = 0;
  virtual void put_column_width(int first_column, int last_column, double width,
                                const cell_format& format) = 0;
  virtual void put_row_format(int row, const cell_format& format) = 0;
  virtual void put_freeze_panes(int row, int column) = 0;

 private:
  struct range {
    int first_row, first_column, last_row, last_column;
  };
  std::vector<range> merged_;
};

// A file that could not be written, or a sheet the file format refuses.
class workbook_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  workbook_error(const std::string& what, std::error_code code)
      : std::runtime_error(what), code_(code) {}
  // What the system answered when the folder or the file refused the
  // workbook (file_error_text.h tells it the user); empty for every other
  // failure.
  const std::error_code& code() const { return code_; }

 private:
  std::error_code code_;
};

// Why `name` cannot name a sheet beside `taken`: empty, over 31
// characters, holding one of [ ] : * ? / \ or beginning or ending with
// an apostrophe, or already taken (letter case aside); nullopt when it can.
std::optional<std::string> sheet_name_problem(std::string_view name,
                                              const std::vector<std::string>& taken);

class workbook {
 public:
  virtual ~workbook() = default;
  // A new sheet after the others. Names are at most 31 characters, none of
  // [ ] : * ? / \ and unique; others throw workbook_error.
  virtual worksheet& add_sheet(std::string_view name) = 0;
  // Writes the file; throws workbook_error when it cannot. A workbook that
  // is destroyed without close writes nothing.
  virtual void close() = 0;
};

}  // namespace balnex::platform
