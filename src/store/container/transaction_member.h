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
// transaction. None of these may be called by anyone but the engine.
#pragma once

#include <string>
#include <vector>

#include "store/file/pager.h"

namespace balnex::store {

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
  // every change the member holds, and read the state again.
  virtual void reload_from_files() = 0;
  // The transaction has ended: release the record locks it held.
  virtual void release_locks() = 0;
};

}  // namespace balnex::store
