// transaction_engine: begin, commit and rollback over the open tables of one
// container, with the redo journal and the commit lock. The design, its
// invariants and the state machine are in journal.h.
//
// The container owns one engine; the work-area layer attaches every
// container table it opens (transaction_member.h). A commit costs one
// journal write and one sync, plus, now and then, a checkpoint.
//
// Writes outside a transaction: each write call is committed as a
// transaction of its own before it returns (the table members call
// commit_pending after every write), with the journal sync of any commit.
// So a call that has returned survives the process being killed and a
// power cut alike, and costs one sync; bulk work belongs in a transaction.
// Record locks taken outside a transaction stay held across these commits.
//
// Other processes (other desks): their commits are seen by the change
// counter of the container header, one read of 16 bytes. refresh() drops
// the caches of every member when it moved: at begin, whenever the
// work-area layer opens a table or locks a record, before every write
// outside a transaction, and through look() before cursor moves (at most
// once per look_interval). Inside a transaction the tables show the state
// the transaction began on plus its own changes (a snapshot), until it
// ends; only a transaction that has changed nothing yet is brought up to
// date, by a record lock.
//
// A commit whose transaction overlapped another process's commit is not
// refused for that: under the commit lock it re-applies the transaction's
// record changes on the tables as the other left them (journal.h, "Commits
// over another process's commit"), appends after the other's appends, and
// says which appended records got other numbers (commit_outcome; cursors
// follow by themselves). Only a true conflict is refused: a record this
// transaction changed that another process has changed too since this one
// read it (commit_conflict.h); the transaction then stays open as it was.
// Within this process, a table open in two work areas may be changed
// through one of them per transaction; the other re-reads its pages after
// the commit.
//
// Values unique across processes (a new prescription's serial):
// take_unique_value() takes one under a value lock of the container that
// every process respects, held until the transaction ends.
//
// Failures: misuse (commit without begin, a second begin) throws
// store_error with a clear text and changes nothing. A commit that cannot
// get the commit lock throws store_busy and leaves the transaction open; a
// true conflict throws commit_conflict and leaves it open. Any other
// failure before the frame is durable ends the transaction without its
// changes and rethrows; after it, or when a failed frame cannot be made
// void, the engine enters its error state and every further call throws
// until the container is reopened. Not thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/container/container_header.h"
#include "store/container/journal.h"
#include "store/container/journal_frame.h"
#include "store/container/journal_replay.h"
#include "store/container/page_history.h"
#include "store/container/transaction_member.h"
#include "store/file/vfs.h"

namespace balnex::store {

struct transaction_options {
  std::uint64_t checkpoint_bytes = 4 * 1024 * 1024;  // journal length that triggers a checkpoint
  // How long a commit, open or refresh waits for another process's commit
  // or checkpoint (in the system's queue, so it costs nothing meanwhile);
  // a checkpoint over a network share can take seconds.
  std::chrono::milliseconds commit_lock_wait{10000};
  // Cursor moves outside a transaction look at the change counter at most
  // this often (look()); a user's key or button comes far apart from the
  // last, while a routine walking a table makes millions of moves a second.
  std::chrono::milliseconds look_interval{20};
};

// What a commit did besides making the changes durable.
struct commit_outcome {
  // Another process had committed since the transaction's tables were
  // read: its changes were made again on the tables as they are now.
  bool reapplied = false;
  // Appended records that got other numbers by it, per table. Cursors on
  // them have followed already; windows that keep record numbers of their
  // own take the new ones from here.
  std::vector<table_moves> moves;
};

class transaction_engine {
 public:
  enum class state { idle, active, locked, durable, error };

  // `header` is the open container header file (balnex.dct), `log` its
  // journal. Call recover() before anything else.
  transaction_engine(vfs& fs, std::filesystem::path folder, vfs_file& header,
                     std::unique_ptr<journal> log, std::uint64_t generation,
                     transaction_options options);
  ~transaction_engine();
  transaction_engine(const transaction_engine&) = delete;
  transaction_engine& operator=(const transaction_engine&) = delete;

  // Applies what the journal holds, syncs, empties the journal
  // (whole_journal: no other process has the container open, so nothing
  // of the journal can be taken to be in the files). With another process
  // in the container (tail_only), the frames up to the end the header
  // records are in the tables already: only a tail past it, left by a
  // process that died committing, is applied, and the journal stays as it
  // is for the others. Returns the number of frames applied. Throws
  // store_error, writing nothing and keeping the journal, when a frame
  // does not fit the folder or names a file `belongs` refuses
  // (journal_replay.h).
  enum class recovery { whole_journal, tail_only };
  std::size_t recover(recovery how = recovery::whole_journal, journal_file_filter belongs = {});

  void attach(transaction_member& member);
  // Throws store_error when the member holds changes of the open
  // transaction: they would be lost.
  void detach(transaction_member& member);
  // Removes a member without a word: for a table going away after a failed
  // detach, whose changes the failure has discarded already.
  void drop(transaction_member& member) noexcept;
  // Changes written to members outside a transaction are committed here,
  // as one transaction of their own, keeping the record locks; the members
  // call it after every write, and begin(), refresh(), detach() and the
  // checkpoint first. Nothing inside a transaction. When the commit fails
  // the changes are gone (and the engine idle, or in its error state).
  void commit_pending();
  // Forgets changes written to members outside a transaction (a write that
  // failed half-way). Nothing inside a transaction; a failure leaves the
  // engine in its error state.
  void drop_pending() noexcept;

  state current() const { return state_; }
  bool in_transaction() const { return state_ == state::active; }

  void begin();
  // Throws commit_conflict for a true conflict (the transaction stays
  // open, unchanged) and store_busy when the commit lock is not to be had
  // (the same).
  commit_outcome commit();
  void rollback();
  // An index built anew outside a transaction (it did not fit its table)
  // went straight into its file: the journal is emptied, so that no frame
  // written before is ever replayed over it, and the change counter moved,
  // so that the other processes read it anew. REQUIRES the files_lock.
  void index_rebuilt_locked() { files_rewritten_locked(); }
  // Commits pending changes, then drops the members' caches when another
  // process has committed since this process last looked. Inside a
  // transaction nothing, unless `unchanged_transaction_too` and the
  // transaction has changed nothing yet (a record lock taken after begin).
  void refresh(bool unchanged_transaction_too = false);
  // refresh() for a cursor move: outside a transaction, at most once per
  // look_interval, and a commit lock kept long by another process only
  // postpones it to a later move (store_busy is not thrown).
  void look();

  // A value unique across the processes of the container: one above
  // `highest` (which the call gives the highest value in use: true asks
  // for the tables as the files hold them, since another process has
  // committed while this transaction was open; false for the tables as
  // this transaction sees them), skipping values that another process
  // holds. `name` names the series (table and tag); series whose names
  // share a slot skip each other's values, which leaves gaps, never
  // doubles. Called under the commit lock, so no commit lands between
  // reading the highest value and taking the lock of the next. The value
  // is held until the transaction ends; committed, the record holding it
  // shows it to everyone; rolled back, it is free again. REQUIRES an open
  // transaction. Throws store_error past the last lockable value.
  std::uint64_t take_unique_value(std::string_view name,
                                  const std::function<std::uint64_t(bool from_files)>& highest);
  // Syncs the files the journal covers and empties it. A no-op when the
  // journal is empty.
  void checkpoint();

  std::uint64_t commits() const { return commits_; }
  std::uint64_t checkpoints() const { return checkpoints_; }

  // For snapshot_vfs: `out` was read at `offset` of the container file
  // `name` (its journal name), `got` bytes of it from the file; makes it
  // show the state this process's caches show, and returns how many bytes
  // that state had there. The pages other processes' commits overwrote
  // since come from the page history. Under the commit lock (a commit, a
  // refresh) the files are read as they are.
  std::size_t read_as_seen(const std::string& name, std::uint64_t offset,
                           std::span<std::byte> out, std::size_t got);
  // The same for the file's size and modification stamp (`size` and
  // `mtime` as the file system gives them now).
  std::uint64_t size_as_seen(const std::string& name, std::uint64_t size);
  std::int64_t mtime_as_seen(const std::string& name, std::int64_t mtime);
  // Under the files_lock, opening a table: the other tables are read anew
  // first when another process has committed since they were read and no
  // transaction's changes stand in the way, so all of them show one state.
  void catch_up_locked();

  // The container's commit lock for a scope: while it is held no process
  // commits, so table files can be read whole (a table opened, an index
  // checked). Waited for in the system's queue up to commit_lock_wait;
  // throws store_error ("busy") when another process keeps it longer, and
  // then holds nothing. REQUIRES: not held by this engine already.
  //
  // Opening a table under it, pass `whole`: a commit that a process died in
  // the middle of is completed first (its frame written into the files),
  // so the files are read as one state.
  class files_lock {
   public:
    enum class files { as_they_are, whole };
    explicit files_lock(transaction_engine& engine, files how = files::as_they_are);
    ~files_lock();
    files_lock(const files_lock&) = delete;
    files_lock& operator=(const files_lock&) = delete;

   private:
    transaction_engine& e_;
  };

 private:
  void require_usable(const char* what) const;
  bool any_changes();
  void gather();
  bool reload_other_readers(const std::vector<transaction_member*>& writers);
  void discard_all();
  void release_all_locks();
  journal_stamp current_stamp();
  std::uint64_t recorded_end(std::uint64_t end, const journal_stamp& stamp);
  std::size_t repair_tail(std::uint64_t& end, const journal_stamp& stamp);
  void invalidate_frame(std::uint64_t at);
  void abandon_locked();
  void checkpoint_locked();
  bool reapply_locked(std::vector<table_moves>& moves,
                      const page_history::changed_pages* changed);
  std::optional<page_history::changed_pages> changed_since_seen(const container_state& now);
  void note_names(const std::optional<page_history::changed_pages>& changed);
  void release_value_locks() noexcept;
  void claim_slot();
  void publish_seen();
  void forget_snapshot();
  void keep_older_pages(const container_state& st);
  bool reads_older_state(container_state& st);
  void complete_tail_locked();
  void files_rewritten_locked();

  vfs* fs_;
  std::filesystem::path folder_;
  vfs_file* header_;
  std::unique_ptr<journal> journal_;
  std::uint64_t generation_;
  transaction_options options_;
  std::vector<transaction_member*> members_;
  state state_ = state::idle;
  std::uint64_t seen_counter_ = 0;
  std::uint64_t epoch_ = 0;
  // The files of this process's frames since its last checkpoint, and
  // whether those are all the journal holds (no other process committed).
  std::set<std::string> names_;
  bool names_complete_ = true;
  std::set<std::string> names_written_;  // by the commit under way
  journal_frame frame_;
  std::vector<std::byte> buffer_;
  std::vector<transaction_member::file_pages> files_;
  std::uint64_t commits_ = 0;
  std::uint64_t checkpoints_ = 0;
  bool keep_locks_ = false;  // the commit under way is commit_pending's
  std::chrono::steady_clock::time_point last_look_{};
  std::set<std::uint64_t> value_locks_;  // offsets in the container header
  // This process's snapshot slot in the header, and the state it says.
  std::optional<std::size_t> slot_;
  std::optional<std::uint64_t> published_;
  std::unique_ptr<page_history> history_;
  std::vector<page_history::page> older_pages_;
  std::vector<std::byte> older_bytes_;
};

// Begins a transaction; commit() ends it; leaving the scope without
// commit() rolls it back (also when an exception is on its way out).
class transaction_guard {
 public:
  explicit transaction_guard(transaction_engine& engine) : engine_(engine) { engine_.begin(); }
  transaction_guard(const transaction_guard&) = delete;
  transaction_guard& operator=(const transaction_guard&) = delete;
  ~transaction_guard();
  // A refused commit (conflict, busy) leaves the guard open: leaving the
  // scope then rolls back.
  commit_outcome commit();
  void rollback();

 private:
  transaction_engine& engine_;
  bool open_ = true;
};

}  // namespace balnex::store
