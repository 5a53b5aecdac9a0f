// transaction_engine: members, begin, rollback, refresh, the guard. The
// commit is in transaction_commit.cpp, recovery and the checkpoint in
// transaction_checkpoint.cpp.
#include <algorithm>

#include "store/container/container_header.h"
#include "store/container/transaction.h"

namespace balnex::store {

transaction_engine::transaction_engine(vfs& fs, std::filesystem::path folder, vfs_file& header,
                                       std::unique_ptr<journal> log, std::uint64_t generation,
                                       transaction_options options)
    : fs_(&fs),
      folder_(std::move(folder)),
      header_(&header),
      journal_(std::move(log)),
      generation_(generation),
      options_(options) {}

// The snapshot slot's lock goes with the header file; the slot's bytes
// then count for nothing (keep_older_pages).
transaction_engine::~transaction_engine() = default;

void transaction_engine::require_usable(const char* what) const {
  if (state_ == state::error)
    throw store_error(folder_.string() + ": cannot " + what +
                      ": an earlier commit failed half-way; the container must be closed and "
                      "opened again, which completes it");
}

void transaction_engine::attach(transaction_member& member) {
  if (std::find(members_.begin(), members_.end(), &member) == members_.end())
    members_.push_back(&member);
}

void transaction_engine::detach(transaction_member& member) {
  auto it = std::find(members_.begin(), members_.end(), &member);
  if (it == members_.end()) return;
  files_.clear();
  member.journal_files(files_);
  const bool changed =
      std::any_of(files_.begin(), files_.end(), [](const auto& f) { return f.pages->dirty(); });
  if (changed && state_ == state::active)
    throw store_error(folder_.string() + "/" + files_.front().name +
                      ": cannot close a table with changes in an open transaction");
  if (changed) commit_pending();
  member.release_locks();
  members_.erase(it);
  if (members_.empty()) forget_snapshot();
}

void transaction_engine::drop(transaction_member& member) noexcept {
  std::erase(members_, &member);
  try {
    if (members_.empty()) forget_snapshot();
  } catch (...) {
    // The slot keeps its state, which only keeps more history than needed.
  }
}

// Without open tables this process reads nothing: its slot stops keeping
// the others' page history for it. The next refresh (opening a table does
// one) says its state again.
void transaction_engine::forget_snapshot() {
  if (!slot_ || !published_ || state_ != state::idle) return;
  try {
    files_lock lock(*this);
    write_snapshot_slot(*header_, *slot_, std::nullopt);
    published_.reset();
  } catch (const store_busy&) {
    // The slot keeps its state, which only keeps more history than needed.
  }
}

void transaction_engine::begin() {
  require_usable("begin a transaction");
  if (state_ != state::idle)
    throw store_error(folder_.string() +
                      ": a transaction is already open; commit it or roll it back first");
  refresh();
  state_ = state::active;
}

void transaction_engine::rollback() {
  require_usable("roll back");
  if (state_ != state::active)
    throw store_error(folder_.string() + ": rollback without an open transaction");
  discard_all();
  release_all_locks();
  state_ = state::idle;
}

void transaction_engine::discard_all() {
  // Every member is tried, so that one failure does not leave others
  // holding changes; the first failure is the one reported.
  std::exception_ptr first;
  for (transaction_member* m : members_) {
    try {
      m->discard_changes();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) {
    state_ = state::error;
    std::rethrow_exception(first);
  }
}

void transaction_engine::release_all_locks() {
  release_value_locks();
  if (keep_locks_) return;
  for (transaction_member* m : members_) m->release_locks();
}

void transaction_engine::refresh(bool unchanged_transaction_too) {
  require_usable("refresh the tables");
  if (state_ == state::active) {
    if (!unchanged_transaction_too || any_changes()) return;
  } else if (state_ != state::idle) {
    return;
  } else {
    commit_pending();
  }
  if (read_container_state(*header_).change_counter == seen_counter_ &&
      published_ == seen_counter_)
    return;
  // Under the lock, so that no commit writes the files while they are read
  // back, and with a commit that died half-way completed.
  files_lock lock(*this, files_lock::files::whole);
  catch_up_locked();
  publish_seen();
}

void transaction_engine::catch_up_locked() {
  if (state_ == state::active ? any_changes() : state_ != state::idle) return;
  const container_state now = read_container_state(*header_);
  if (now.change_counter == seen_counter_) return;
  const auto changed = changed_since_seen(now);
  seen_counter_ = now.change_counter;
  bool rebuilt = false;
  for (transaction_member* m : members_)
    rebuilt = m->reload_from_files(changed ? &*changed : nullptr) || rebuilt;
  if (rebuilt) files_rewritten_locked();
  note_names(changed);
  publish_seen();
}

// The journal holds the other processes' frames: a checkpoint syncs their
// files too, which the page history names (or, when it cannot, the
// checkpoint reads the names from the journal).
void transaction_engine::note_names(const std::optional<page_history::changed_pages>& changed) {
  if (!changed) {
    names_complete_ = false;
    return;
  }
  for (const auto& [name, pages] : *changed) names_.insert(name);
}

void transaction_engine::look() {
  if (state_ != state::idle) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_look_ < options_.look_interval) return;
  last_look_ = now;
  try {
    refresh();
  } catch (const store_busy&) {
    // Another process's long checkpoint: the tables stay as they were
    // until a later move.
  }
}

void transaction_engine::commit_pending() {
  require_usable("write");
  if (state_ != state::idle || !any_changes()) return;
  state_ = state::active;
  keep_locks_ = true;
  try {
    commit();
  } catch (...) {
    // A commit lock not to be had leaves the transaction open; nobody
    // began this one, so it ends here, and the write that asked for it
    // fails without its change.
    if (state_ == state::active) {
      try {
        rollback();
      } catch (...) {
        // rollback() has entered the error state; the commit's failure is
        // the one to report.
      }
    }
    keep_locks_ = false;
    throw;
  }
  keep_locks_ = false;
}

void transaction_engine::drop_pending() noexcept {
  if (state_ != state::idle) return;
  try {
    discard_all();
  } catch (...) {
    // discard_all() has entered the error state, which every further
    // call reports.
  }
}

transaction_guard::~transaction_guard() {
  if (!open_) return;
  try {
    // A commit that failed may have left the transaction open (the commit
    // lock was not to be had): it is rolled back like a forgotten one.
    if (engine_.in_transaction()) engine_.rollback();
  } catch (...) {
    // A destructor cannot report; the engine is in its error state and
    // says so at the next call.
  }
}

commit_outcome transaction_guard::commit() {
  commit_outcome outcome = engine_.commit();
  open_ = false;
  return outcome;
}

void transaction_guard::rollback() {
  open_ = false;
  engine_.rollback();
}

}  // namespace balnex::store
