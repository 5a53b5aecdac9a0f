// table_member: a tagged table of a container taking part in its
// transactions (the transaction_member of a work area's table).
//
// The work-area layer makes one for every container table it opens, with
// the table's journal names (container::journal_name) and the share that
// holds its record locks; it switches the table's auto_flush off for as
// long as the member lives. Not thread-safe.
#pragma once

#include <string>

#include "store/file/lock_share.h"
#include "store/index/tagged_table.h"
#include "store/container/transaction_member.h"

namespace balnex::store {

class table_member final : public transaction_member {
 public:
  // `index_name` is the journal name of the table's index file (used when
  // the table has one). `share` may be null (no record locks to release).
  table_member(tagged_table& table, std::string table_name, std::string index_name,
               table_share* share);
  ~table_member() override;

  // Whether the table holds changes no commit has written yet.
  bool has_changes();

  void journal_files(std::vector<file_pages>& out) override;
  void write_committed() override;
  void discard_changes() override;
  void reload_from_files() override;
  void release_locks() override;

 private:
  tagged_table* table_;
  std::string table_name_;
  std::string index_name_;
  table_share* share_;
  bool auto_flush_before_;
};

}  // namespace balnex::store
