// recorded_workbook: the workbook double for tests of the statements.
//
// Keeps what was written, cell by cell, with each cell's format, the
// merges, column widths, row formats and the frozen panes, so a test can
// check the sheet a statement makes without a file. Sheet names are
// checked as xlsx_workbook checks them; a merge also puts its text into
// its first cell, as the file does.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/workbook.h"

namespace balnex::platform {

class recorded_worksheet final : public worksheet {
 public:
  struct cell {
    cell_value value;
    cell_format format;
  };
  struct merged_range {
    int first_row, first_column, last_row, last_column;
    cell_format format;
  };
  struct column_range {
    int first_column, last_column;
    double width;
    cell_format format;
  };

  recorded_worksheet(std::string name, const bool& closed)
      : name_(std::move(name)), closed_(closed) {}

  const std::string& name() const { return name_; }
  // The cell last written there; nullptr when none was.
  const cell* at(int row, int column) const;
  // The text of a text cell; "" for any other cell or none.
  std::string text_at(int row, int column) const;
  const std::map<std::pair<int, int>, cell>& cells() const { return cells_; }
  const std::vector<merged_range>& merges() const { return merges_; }
  const std::vector<column_range>& columns() const { return columns_; }
  const std::map<int, cell_format>& row_formats() const { return row_formats_; }
  // Row and column of the frozen panes; nullopt when not frozen.
  std::optional<std::pair<int, int>> frozen() const { return frozen_; }

 protected:
  void put(int row, int column, const cell_value& value, const cell_format& format) override;
  void put_merge(int first_row, int first_column, int last_row, int last_column,
                 std::string_view text, const cell_format& format) override;
  void put_column_width(int first_column, int last_column, double width,
                        const cell_format& format) override;
  void put_row_format(int row, const cell_format& format) override;
  void put_freeze_panes(int row, int column) override;

 private:
  void require_open() const;
  std::string name_;
  const bool& closed_;
  std::map<std::pair<int, int>, cell> cells_;
  std::vector<merged_range> merges_;
  std::vector<column_range> columns_;
  std::map<int, cell_format> row_formats_;
  std::optional<std::pair<int, int>> frozen_;
};

class recorded_workbook final : public workbook {
 public:
  recorded_workbook() = default;
  // Its sheets refer to it, so it stays where it was made.
  recorded_workbook(const recorded_workbook&) = delete;
  recorded_workbook& operator=(const recorded_workbook&) = delete;

  worksheet& add_sheet(std::string_view name) override;
  void close() override;

  bool closed() const { return closed_; }
  const std::vector<std::unique_ptr<recorded_worksheet>>& sheets() const { return sheets_; }
  // The sheet of that name; throws std::out_of_range when there is none.
  const recorded_worksheet& sheet(std::string_view name) const;

 private:
  bool closed_ = false;
  std::vector<std::unique_ptr<recorded_worksheet>> sheets_;
};

}  // namespace balnex::platform
