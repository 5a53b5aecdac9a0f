// table_member: a tagged table of a container taking part in its
// transactions (the transaction_member of a work area's table).
//
// The work-area layer makes one for every container table it opens, with
// the table's journal names (container::journal_name) and the share that
// holds its record locks; it switches the table's auto_flush off for as
// long as the member lives. It also listens to the table's writes: a write
// made outside a transaction brings the tables up to date first and is
// committed, as a transaction of its own, before its call returns; one
// that fails half-way is discarded.
//
// The record log. From the first write after a commit, rollback or reload
// the member keeps what a commit needs to make the changes again on the
// table as another process has left it: the record count before the first
// change (records past it are this transaction's appends, in order) and,
// for every record changed in place, its bytes as they were when first
// changed and as the other desks last left them (record_merge.h). The new
// bytes are not kept: they are in the pages, and are read from there only
// by a commit that re-applies. Not thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
  bool has_changes() override;
  // The first of the records this transaction appended (past the last
  // record when it appended none).
  std::uint32_t first_own_record() const {
    return log_.open ? log_.base_count + 1 : table_->record_count_with_deleted() + 1;
  }

  void journal_files(std::vector<file_pages>& out) override;
  void write_committed() override;
  void discard_changes() override;
  bool reload_from_files(const page_history::changed_pages* changed = nullptr) override;
  void release_locks() override;
  void take_conflicts(std::vector<conflicting_record>& out) override;
  bool reapply(std::vector<table_moves>& moves,
               const page_history::changed_pages* changed) override;
  void prepare_reapply() override;

 private:
  void before_write() override;
  void after_write() override;
  void write_failed() noexcept override;
  void before_record_change(std::uint32_t recno) override;
  void before_zap() override;
  // The table read anew, as reload_from_files() says; true when its index
  // was built anew.
  bool reread(const page_history::changed_pages* changed);

  struct record_log {
    bool open = false;
    std::uint32_t base_count = 0;
    struct changed_record {
      std::string original;  // as this transaction first read it
      std::string seen;      // the others' state last known (original, or at a conflict)
    };
    std::map<std::uint32_t, changed_record> changed;  // records changed in place
    bool zapped = false;
    bool zap_seen = false;  // a conflict of the zap was reported
  };

  tagged_table* table_;
  std::string table_name_;
  std::string index_name_;
  table_share* share_;
  transaction_engine* engine_;
  bool auto_flush_before_;
  record_log log_;
  // The appended records' bytes and keys, taken by prepare_reapply().
  struct prepared_appends {
    std::uint32_t first = 0;
    std::uint64_t tags_version = 0;
    std::vector<std::string> bytes;
    std::vector<std::vector<key_bytes>> keys;
  };
  prepared_appends prepared_;
  bool replaying_ = false;  // reapply() is writing: the log is its business
};

}  // namespace balnex::store
