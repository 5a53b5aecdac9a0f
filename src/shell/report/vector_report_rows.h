// vector_report_rows: report rows held in memory.
//
// For reports whose rows a routine builds itself (the settlement summary,
// computed total rows) and for tests. Every row has the same number of
// fields, fixed at construction; a row added with fewer cells is filled
// with blanks, so heading rows need not spell out their empty fields.
#pragma once

#include <cstddef>
#include <vector>

#include "shell/report/report_row_source.h"

namespace balnex {

class vector_report_rows final : public report_row_source {
 public:
  explicit vector_report_rows(std::size_t field_count) : field_count_(field_count) {}

  // Throws std::invalid_argument when the row has more cells than fields.
  void add(std::vector<report_value> cells, row_style style = row_style::normal);

  std::size_t row_count() override { return rows_.size(); }
  report_value cell(std::size_t row, std::size_t field) override;
  row_style style(std::size_t row) override { return styles_.at(row); }

 private:
  std::size_t field_count_;
  std::vector<std::vector<report_value>> rows_;
  std::vector<row_style> styles_;
};

}  // namespace balnex
