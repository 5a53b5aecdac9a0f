// vector_row_source: a row_source over rows held in memory, for short
// lists (code lists, results of a search) and for tests. Qt-free.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/row_source.h"

namespace balnex::shell {

class vector_row_source final : public row_source {
 public:
  using row = std::vector<std::string>;

  explicit vector_row_source(std::vector<std::string> heads, std::vector<row> rows = {})
      : heads_(std::move(heads)), rows_(std::move(rows)), current_(rows_.empty() ? -1 : 0) {}

  void set_rows(std::vector<row> rows) {
    rows_ = std::move(rows);
    current_ = rows_.empty() ? -1 : 0;
  }
  void set_width(int column, int chars);

  int column_count() const override { return static_cast<int>(heads_.size()); }
  std::string column_head(int column) const override { return heads_.at(column); }
  int column_width(int column) const override;
  int row_count() const override { return static_cast<int>(rows_.size()); }
  std::string cell_text(int r, int column) const override;
  int current_row() const override { return current_; }
  void set_current_row(int r) override;

 private:
  std::vector<std::string> heads_;
  std::vector<row> rows_;
  std::vector<int> widths_;
  int current_ = -1;
};

}  // namespace balnex::shell
