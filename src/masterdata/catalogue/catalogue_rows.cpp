/*
 * Presents a table as numbered rows by caching record numbers in recnos_. row_count() fills that
 * cache, and cell_text(), current_row() and set_current_row() rely on it, so it must run first and
 * again after the records or their order change.
 */
#include "masterdata/catalogue/catalogue_rows.h"

#include <algorithm>

#include "masterdata/catalogue/service_rules.h"

namespace balnex::masterdata {

std::string catalogue_rows::column_head(int column) const {
  switch (column) {
    case 0: return "TTT";
    case 1: return "Megnevezés";
    default: return "Jogcímek";
  }
}

int catalogue_rows::column_width(int column) const {
  switch (column) {
    case 0: return 10;
    case 1: return 40;
    default: return 8;
  }
}

// Walks the whole table on each call with a separate cursor, leaving pointer_ where it is.
int catalogue_rows::row_count() const {
  recnos_.clear();
  walker_.set_order(pointer_.order());
  for (bool on = walker_.go_top(); on; on = walker_.skip(1)) recnos_.push_back(walker_.recno());
  return static_cast<int>(recnos_.size());
}

// at() throws for a row outside the cached list.
std::string catalogue_rows::cell_text(int row, int column) const {
  const store::record_view r = pointer_.table().record(recnos_.at(static_cast<std::size_t>(row)));
  switch (column) {
    case 0: return r.text_trimmed("cikk");
    case 1: return r.text_trimmed("cikknev");
    default:
      return jogki({r.logical("rhon"), r.logical("rkgy"), r.logical("ruba"), r.logical("r100"),
                    r.logical("r90")});
  }
}

// Gives -1 both at end of file and when the pointer's record is not in the cache.
int catalogue_rows::current_row() const {
  if (pointer_.eof()) return -1;
  const auto it = std::find(recnos_.begin(), recnos_.end(), pointer_.recno());
  return it == recnos_.end() ? -1 : static_cast<int>(it - recnos_.begin());
}

void catalogue_rows::set_current_row(int row) {
  pointer_.go_to(recnos_.at(static_cast<std::size_t>(row)));
}

}  // namespace balnex::masterdata
