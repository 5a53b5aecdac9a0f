// edit_backend: the controller's hold on the form's main table, the one
// selected (the current work area) when a button is pressed.
//
// The controller moves over the table, opens and ends transactions, takes
// record locks and appends and deletes through this interface only, so
// its rules run against a test double as well as against the store
// (store_backend.h). Moves see the active index order and skip records
// marked deleted, as dBASE does with deleted records hidden. Qt-free.
#pragma once

#include <cstdint>
#include <string>

namespace balnex::editing {

// The selected work area and its active index tag, as the hook dispatcher
// remembers them around a hook.
struct selection_mark {
  std::string area;
  std::string order;
  friend bool operator==(const selection_mark&, const selection_mark&) = default;
};

class edit_backend {
 public:
  virtual ~edit_backend() = default;

  // ---- Position (dBASE rules) ----
  // Skipping back before the first record sets bof() and leaves the
  // position on that first record; skipping past the last sets eof(). An
  // empty table has both. A move that lands on a record clears both.
  virtual bool bof() = 0;
  virtual bool eof() = 0;
  // The current record's number; at eof the record count + 1.
  virtual std::uint32_t recno() = 0;
  // Records in the file, deleted ones included (RECCOUNT).
  virtual std::uint32_t record_count() = 0;
  virtual void go_top() = 0;
  virtual void go_bottom() = 0;
  virtual void skip(int records) = 0;
  // A record that does not exist or is hidden puts the position at eof.
  virtual void go_to(std::uint32_t recno) = 0;

  // ---- Editing ----
  // Over every table of the company's database, so that what a form
  // writes into other tables during an edit goes with the main record.
  virtual void begin_transaction() = 0;
  // False when the commit is refused because another desk changed the same
  // record meanwhile (store/container/commit_conflict.h): the transaction
  // stays open, as it was, with its locks, so the user can Save again
  // (which then writes over the other desk's change) or Undo.
  [[nodiscard]] virtual bool commit() = 0;
  // Afterwards a current record that the rollback removed (an abandoned
  // append) leaves the position at eof.
  virtual void rollback() = 0;
  // Appends a blank record and makes it current.
  virtual void append_blank() = 0;
  // One attempt at locking the current record, answered at once: false
  // when someone else holds it.
  [[nodiscard]] virtual bool lock_current() = 0;
  // Releases the record locks held on the table.
  virtual void unlock_records() = 0;
  // Marks the current record deleted.
  virtual void delete_current() = 0;

  // ---- Selection ----
  virtual selection_mark selection() = 0;
  // Selects the area again, reactivates its tag and hides deleted records.
  virtual void reselect(const selection_mark& mark) = 0;
};

}  // namespace balnex::editing
