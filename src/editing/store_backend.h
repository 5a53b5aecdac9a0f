// store_backend: the controller's backend on the store: the selected work
// area's record pointer, its record locks, and the transactions of the
// current container. A free table (one outside the container, such as the
// console's history or a command table) is edited too: its changes are
// written as they are made, under the record lock, and a rollback puts
// the record back and deletes what the edit appended.
//
// Every call works on the area selected at that moment (work_areas::
// selected()), as the controller always works on the table that is
// selected when a button is pressed; with none selected it throws
// store_error. Container tables' transactions need a current container
// (the company's database): they cover every container table the session has open, so
// what a form writes into other tables during an edit goes with the main
// record. After a rollback that took away the current record (an
// abandoned append), the pointer is at the end of the table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editing/edit_backend.h"

namespace balnex::store {
class work_areas;
class work_area;
class transaction_engine;
}  // namespace balnex::store

namespace balnex::editing {

class store_backend final : public edit_backend {
 public:
  explicit store_backend(store::work_areas& areas) : areas_(areas) {}

  bool bof() override;
  bool eof() override;
  std::uint32_t recno() override;
  std::uint32_t record_count() override;
  void go_top() override;
  void go_bottom() override;
  void skip(int records) override;
  void go_to(std::uint32_t recno) override;

  void begin_transaction() override;
  [[nodiscard]] bool commit() override;
  void rollback() override;
  void append_blank() override;
  [[nodiscard]] bool lock_current() override;
  void unlock_records() override;
  void delete_current() override;

  selection_mark selection() override;
  void reselect(const selection_mark& mark) override;

 private:
  store::work_area& area();
  store::transaction_engine& transactions();
  // The edit of a free table: the record as it was, the records appended.
  struct free_edit {
    std::string alias;
    std::uint32_t recno = 0;
    std::string before;
    std::vector<std::uint32_t> appended;
  };
  void restore(store::work_area& a, const free_edit& e);

  store::work_areas& areas_;
  std::optional<free_edit> free_;
};

}  // namespace balnex::editing
