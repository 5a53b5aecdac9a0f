// transaction_member: what an open container table gives the transaction
// engine, so that one commit can journal, write and forget the pages of
// every open table and index of the container.
//
// The work-area layer wraps each container table it opens in a member and
// attaches it to the container's engine (transaction_engine::attach); the
// member keeps auto_flush off, so every change waits in its pagers for the
// engine. The engine calls, in a commit: journal_files() to gather the dirty
// pages, and once the journal frame is durable write_committed(); at a
// rollback discard_changes(); when another process has committed,
// reload_from_files(); and release_locks() at the end of every
// transaction. A commit that finds that another process committed since
// the transaction's tables were read calls take_conflicts() and then, when
// there are none, reapply() on every member with changes (journal.h). None
// of these may be called by anyone but the engine.
#pragma once

#include <string>
#include <vector>

#include "store/container/commit_conflict.h"
#include "store/container/page_history.h"
#include "store/file/pager.h"
#include "store/index/tagged_table.h"

namespace balnex::store {

// The records of one table that a commit moved (tagged_table::note_moves).
struct table_moves {
  std::string table;  // the table's file name in the container's journal
  std::vector<tagged_table::record_move> moves;
};

class transaction_member {
 public:
  virtual ~transaction_member() = default;

  struct file_pages {
    std::string name;  // relative to the container folder, '/' between folders
    pager* pages;
  };
  // The member's files (a table and its index), with the pagers holding
  // their changes.
  virtual void journal_files(std::vector<file_pages>& out) = 0;
  // Writes every change to the files (no sync): the commit is durable.
  virtual void write_committed() = 0;
  // Forgets every change since the last commit and reads the table's state
  // back from its unchanged files.
  virtual void discard_changes() = 0;
  // Another process has changed the files: drop every cached page, and
  // every change the member holds, and read the state again. True when an
  // index did not fit its table and was built anew, straight into its file
  // (the engine then empties the journal: index_rebuilt_locked).
  // With `changed` (the page history's account of what the other
  // processes' commits overwrote since this process last read), only those
  // pages are read again, and a member none of whose files changed keeps
  // everything but its own changes.
  [[nodiscard]] virtual bool reload_from_files(const page_history::changed_pages* changed = nullptr) = 0;
  // The transaction has ended: release the record locks it held.
  virtual void release_locks() = 0;

  // ---- Re-applying changes over another process's commit ----
  // Whether the member holds changes not yet committed.
  virtual bool has_changes() = 0;
  // Adds the records this member's changes rewrote that the files now
  // hold changed by another process as well (neither as this transaction
  // first read them nor as it wrote them), and takes them as seen: a later
  // call finds them again only when they change once more. REQUIRES the
  // commit lock.
  virtual void take_conflicts(std::vector<conflicting_record>& out) = 0;
  // Reads the tables anew as the files hold them and makes the member's
  // changes again through the tables' normal write path, so every tag
  // follows: appended records at the new end in their order, rewritten
  // records whole. Adds the appended records that got other numbers.
  // REQUIRES the commit lock; take_conflicts() found none. True as for
  // reload_from_files().
  [[nodiscard]] virtual bool reapply(std::vector<table_moves>& moves,
                                     const page_history::changed_pages* changed) = 0;
  // Another process has committed since the transaction began, so the
  // commit will re-apply: whatever of that work does not depend on the
  // files (the keys of appended records) is done now, before the commit
  // lock, while the other desks can still commit. Kept until the next
  // reapply(), which checks that it still fits.
  virtual void prepare_reapply() {}
};

}  // namespace balnex::store
