// occasion_grid_source: the rows of the occasions window's grid, one per
// occasion of the line in the line's order, read whole when the window
// refreshes (a line has at most 52). Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prescriptions/rx_tables.h"
#include "shell/row_source.h"

namespace balnex::prescriptions {

class occasion_grid_source final : public shell::row_source {
 public:
  explicit occasion_grid_source(store::tagged_table& forgdat) : forgdat_(forgdat) {}

  // Reads the rows; the current row stays on its record where it can.
  void load(const std::vector<std::uint32_t>& rows);
  std::uint32_t current_record() const;

  int column_count() const override { return 7; }
  std::string column_head(int column) const override;
  int column_width(int column) const override;
  bool column_right_aligned(int column) const override { return column != 1 && column != 6; }
  int row_count() const override { return int(records_.size()); }
  std::string cell_text(int row, int column) const override;
  int current_row() const override { return current_; }
  void set_current_row(int row) override;

 private:
  store::tagged_table& forgdat_;
  std::vector<std::uint32_t> records_;
  std::vector<std::vector<std::string>> cells_;
  int current_ = -1;
};

}  // namespace balnex::prescriptions
