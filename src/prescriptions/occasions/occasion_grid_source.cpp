/*
 * Holds a text copy of a line's occasions, so that drawing the grid does not read the table. load
 * rebuilds records_ and cells_ together, which keeps a row's cells at the same index as its record
 * number; later changes in the table show only after the next load.
 */
#include "prescriptions/occasions/occasion_grid_source.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "routines/text_routines.h"

namespace balnex::prescriptions {
namespace {

struct column {
  const char* head;
  const char* field;
  int width;
};
// The order is relied on elsewhere: column_right_aligned takes 1 as the date and 6 as the ÁFA
// column, and column_count must equal the size.
constexpr std::array<column, 7> columns = {{{"Kez. szám", "ksor", 8},
                                            {"Kez. dátum", "kdat", 11},
                                            {"Fogy.ár", "far", 11},
                                            {"TB ár", "tbar", 11},
                                            {"TB támogatás", "tbft", 12},
                                            {"Térítés", "terit", 11},
                                            {"ÁFA", "afa", 5}}};

}  // namespace

void occasion_grid_source::load(const std::vector<std::uint32_t>& rows) {
  // Read before records_ is replaced, because current_ is an index into the old list.
  const std::uint32_t was = current_record();
  records_ = rows;
  cells_.clear();
  for (std::uint32_t recno : records_) {
    const store::record_view r = forgdat_.record(recno);
    std::vector<std::string> cells;
    for (const column& c : columns) {
      const std::string_view field = c.field;
      if (field == "kdat") {
        cells.push_back(r.date(field).value_or(Date{}).to_text());
      } else if (field == "afa") {
        cells.push_back(std::string(trim_both(r.text_trimmed(field))));
      } else {
        const std::optional<Decimal> v = r.number(field);
        const int decimals = field == "ksor" ? 0 : 2;
        // A field that yields no number shows as *, which keeps it apart from a stored 0.
        cells.push_back(v ? v->to_screen(decimals) : std::string("*"));
      }
    }
    cells_.push_back(std::move(cells));
  }
  // With record 9 current, reloading 5, 7, 9 gives row 2; reloading 5, 7 falls back to row 0, and
  // an empty list gives -1.
  const auto at = std::find(records_.begin(), records_.end(), was);
  current_ = records_.empty() ? -1 : at == records_.end() ? 0 : int(at - records_.begin());
}

std::uint32_t occasion_grid_source::current_record() const {
  return current_ >= 0 && current_ < int(records_.size()) ? records_[std::size_t(current_)] : 0;
}

std::string occasion_grid_source::column_head(int column) const { return columns.at(column).head; }
int occasion_grid_source::column_width(int column) const { return columns.at(column).width; }

std::string occasion_grid_source::cell_text(int row, int column) const {
  return cells_.at(std::size_t(row)).at(std::size_t(column));
}

// Refuses a bad row instead of clamping it, so current_ stays -1 or a valid index.
void occasion_grid_source::set_current_row(int row) {
  if (row < 0 || row >= row_count()) throw std::out_of_range("occasion grid: no such row");
  current_ = row;
}

}  // namespace balnex::prescriptions
