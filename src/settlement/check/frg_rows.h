// frg_rows: the rows of a data file loaded by the data check, as the data
// viewer shows and edits them: one column per field of the layout, headed
// by the field's name, as wide as the field.
//
// Rows hold the record's bytes (code page 1250) and cells show them as
// UTF-8: amounts and quantities right-aligned without their blanks, other
// fields without trailing blanks. An edited cell is stored back at the
// field's full width: amounts right-aligned, other fields left-aligned and
// filled with blanks, too long a text cut; a cell given back exactly as
// field_text() gave it keeps its bytes. Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settlement/check/check_layouts.h"
#include "shell/row_source.h"

namespace balnex::settlement::check {

class frg_rows final : public shell::row_source {
 public:
  frg_rows(const data_layout& layout, std::vector<std::string> rows);

  const data_layout& layout() const { return *layout_; }
  const std::vector<std::string>& rows() const { return rows_; }
  // The field's whole text, blanks included, as UTF-8: what an editor of
  // the cell starts from.
  std::string field_text(int row, int column) const;
  void set_field_text(int row, int column, std::string_view utf8);

  int column_count() const override { return static_cast<int>(layout_->fields.size()); }
  std::string column_head(int column) const override;
  int column_width(int column) const override;
  bool column_right_aligned(int column) const override;
  int row_count() const override { return static_cast<int>(rows_.size()); }
  std::string cell_text(int row, int column) const override;
  int current_row() const override { return current_; }
  void set_current_row(int row) override;

 private:
  std::string_view bytes(int row, int column) const;

  const data_layout* layout_;
  std::vector<std::string> rows_;
  std::vector<bool> right_;
  int current_ = -1;
};

}  // namespace balnex::settlement::check
