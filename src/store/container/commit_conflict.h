// commit_conflict: a commit refused because another process (another
// desk) changed a record that this transaction changed too, without this
// transaction holding the record's lock, after this transaction had read
// it. Writing this transaction's record over the other's would lose the
// other desk's work without a word.
//
// The transaction stays open, exactly as it was: nothing typed is lost.
// The refusal counts as the user having been told: the next commit of the
// same transaction writes its records over the other desk's, unless a desk
// changes them yet again; Undo (rollback) drops them. The window shows
// user_message() (Hungarian) and lets the user choose. journal.h gives the
// rule and its place in the commit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routines/message_box.h"
#include "store/file/vfs.h"

namespace balnex::store {

struct conflicting_record {
  std::string table;     // the table's file name in the container's journal
  std::uint32_t recno = 0;  // 0: the transaction emptied (zapped) the table
  friend bool operator==(const conflicting_record&, const conflicting_record&) = default;
};

class commit_conflict : public store_error {
 public:
  commit_conflict(const std::string& folder, std::vector<conflicting_record> records);

  const std::vector<conflicting_record>& records() const { return records_; }

  // What the user is told: another desk changed the same record meanwhile;
  // Save again writes this desk's data over it, Undo drops this desk's.
  static message user_message();

 private:
  std::vector<conflicting_record> records_;
};

}  // namespace balnex::store
