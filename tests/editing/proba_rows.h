// proba_rows: the grid's rows over the proba table: every visible record
// in the main pointer's order, the current row following the main
// pointer. Moving in the grid moves the main pointer only while the
// form browses (`may_move` says so).
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "shell/row_source.h"
#include "store/cursor/cursor.h"
#include "store/cursor/work_area.h"

namespace balnex::editing::testing {

class proba_rows final : public shell::row_source {
 public:
  proba_rows(store::work_area& area, std::function<bool()> may_move)
      : area_(area), walker_(area.table()), may_move_(std::move(may_move)) {}

  int column_count() const override { return 2; }
  std::string column_head(int column) const override { return column == 0 ? "Kód" : "Megnevezés"; }
  int column_width(int column) const override { return column == 0 ? 8 : 28; }
  int row_count() const override {
    recnos_.clear();
    walker_.set_order(area_.pointer().order());
    for (bool on = walker_.go_top(); on; on = walker_.skip(1)) recnos_.push_back(walker_.recno());
    return static_cast<int>(recnos_.size());
  }
  std::string cell_text(int row, int column) const override {
    return area_.table().record(recnos_.at(row)).text_trimmed(column == 0 ? "kod" : "nev");
  }
  int current_row() const override {
    if (area_.pointer().eof()) return -1;
    auto it = std::find(recnos_.begin(), recnos_.end(), area_.pointer().recno());
    return it == recnos_.end() ? -1 : static_cast<int>(it - recnos_.begin());
  }
  void set_current_row(int row) override {
    if (may_move_()) area_.pointer().go_to(recnos_.at(row));
  }

 private:
  store::work_area& area_;
  mutable store::cursor walker_;
  mutable std::vector<std::uint32_t> recnos_;
  std::function<bool()> may_move_;
};

}  // namespace balnex::editing::testing
