// catalogue_rows: the lookups' list of services or fund catalogue entries:
// code, name and the five-letter legal-title string, every visible record
// in the pointer's order, the current row being the pointer's record.
// Moving in the list moves the pointer. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/row_source.h"
#include "store/cursor/cursor.h"

namespace balnex::masterdata {

class catalogue_rows final : public shell::row_source {
 public:
  explicit catalogue_rows(store::cursor& pointer) : pointer_(pointer), walker_(pointer.table()) {}

  int column_count() const override { return 3; }
  std::string column_head(int column) const override;
  int column_width(int column) const override;
  int row_count() const override;
  std::string cell_text(int row, int column) const override;
  int current_row() const override;
  void set_current_row(int row) override;

 private:
  store::cursor& pointer_;
  mutable store::cursor walker_;
  mutable std::vector<std::uint32_t> recnos_;
};

}  // namespace balnex::masterdata
