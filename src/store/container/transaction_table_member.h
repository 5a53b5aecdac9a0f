// table_member: a tagged table of a container taking part in its
// transactions (the transaction_member of a work area's table).
//
// The work-area layer makes one for every container table it opens, with
// the table's journal names (container::journal_name) and the share that
// holds its record locks; it switches the table's auto_flush off for as
// long as the member lives. It also listens to the table's writes: a write
// made outside a transaction brings the tables up to date first (so that
// its commit is refused only when another process commits in between) and
// is committed, as a transaction of its own, before its call returns; one
// that fails half-way is discarded. Not thread-safe.
#pragma once

#include <string>

#include "store/container/transaction_member.h"
#include "store/file/lock_share.h"
#include "store/index/tagged_table.h"
#include "store/index/write_listener.h"

namespace balnex::store {

class transaction_engine;

class table_member final : public transaction_member, private write_listener {
 public:
  // `index_name` is the journal name of the table's index file (used when
  // the table has one). `share` may be null (no record locks to release).
  // `engine` commits the writes made outside a transaction; it must
  // outlive the member.
  table_member(tagged_table& table, std::string table_name, std::string index_name,
               table_share* share, transaction_engine& engine);
  ~table_member() override;

  // Whether the table holds changes no commit has written yet.
  bool has_changes();

  void journal_files(std::vector<file_pages>& out) override;
  void write_committed() override;
  void discard_changes() override;
  void reload_from_files() override;
  void release_locks() override;

 private:
  void before_write() override;
  void after_write() override;
  void write_failed() noexcept override;

  tagged_table* table_;
  std::string table_name_;
  std::string index_name_;
  table_share* share_;
  transaction_engine* engine_;
  bool auto_flush_before_;
};

}  // namespace balnex::store
