// form_tables: the tables a form opened with kinyit, closed again with
// becsuk when the form closes, so that it closes exactly those: a table
// that was open already (a lookup working on its caller's table) stays
// open. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "store/container/container.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::masterdata {

class form_tables {
 public:
  explicit form_tables(store::work_areas& areas) : areas_(areas) {}
  // A form that goes away in the middle of an edit (an error on its way
  // to the handler) takes its edit with it: the tables cannot be closed
  // over changes of an open transaction.
  ~form_tables() {
    if (opened_.empty()) return;
    if (store::container* db = areas_.current_container();
        db != nullptr && db->transactions().in_transaction())
      db->transactions().rollback();
    close();
  }
  form_tables(const form_tables&) = delete;
  form_tables& operator=(const form_tables&) = delete;

  // kinyit; the table is then reachable as areas().area(alias).
  store::work_area& open(std::string_view path, std::string_view alias, std::string_view tag,
                         bool exclusive = false) {
    opened_ += store::kinyit(areas_, path, alias, tag, exclusive);
    return areas_.area(alias);
  }
  void close() {
    const std::string aliases = std::move(opened_);
    opened_.clear();
    if (!aliases.empty()) store::becsuk(areas_, aliases);
  }
  store::work_areas& areas() { return areas_; }

 private:
  store::work_areas& areas_;
  std::string opened_;
};

}  // namespace balnex::masterdata
