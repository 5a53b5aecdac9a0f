// transaction_engine: the commit (journal.h gives the protocol), its
// re-application of a transaction over another process's commit, and the
// commit lock.
#include <algorithm>
#include <string>

#include "store/container/container_header.h"
#include "store/container/journal_format.h"
#include "store/container/journal_replay.h"
#include "store/file/lock_offsets.h"
#include "store/container/transaction.h"

namespace balnex::store {

transaction_engine::files_lock::files_lock(transaction_engine& e, files how) : e_(e) {
  // Another process holds the lock only for the length of a commit or a
  // checkpoint; waiting in the system's queue, this one has it as soon as
  // that one lets it go.
  const auto limit = e.options_.commit_lock_wait;
  if (!e_.header_->lock_waiting(lock_offsets::commit_byte, 1, true, limit))
    throw store_busy(e_.folder_.string() +
                     ": the container is busy: another process has kept its commit lock for " +
                     std::to_string(limit.count()) + " ms");
  if (how == files::whole) {
    try {
      e_.complete_tail_locked();
    } catch (...) {
      e_.header_->unlock(lock_offsets::commit_byte, 1);
      throw;
    }
  }
}

// A frame past the recorded end was committed by a process that died
// before it had written it into the files, or while it did: written now.
// REQUIRES the commit lock.
void transaction_engine::complete_tail_locked() {
  container_state st = read_container_state(*header_);
  const journal_stamp stamp = current_stamp();
  std::uint64_t at = recorded_end(st.journal_end, stamp);
  if (repair_tail(at, stamp) > 0) ++st.change_counter;
  if (at != st.journal_end || st != read_container_state(*header_)) {
    st.journal_end = at;
    write_container_state(*header_, st);
  }
}

// The counter moves so that everybody reads the files anew, this process
// too: its other tables may show a state from before a repair.
void transaction_engine::files_rewritten_locked() {
  checkpoint_locked();
  container_state st = read_container_state(*header_);
  ++st.change_counter;
  write_container_state(*header_, st);
  names_complete_ = false;
}

transaction_engine::files_lock::~files_lock() {
  try {
    e_.header_->unlock(lock_offsets::commit_byte, 1);
  } catch (...) {
    // Closing the header file releases it in any case.
  }
}

bool transaction_engine::any_changes() {
  files_.clear();
  for (transaction_member* m : members_) m->journal_files(files_);
  return std::any_of(files_.begin(), files_.end(), [](const auto& f) { return f.pages->dirty(); });
}

void transaction_engine::gather() {
  files_.clear();
  for (transaction_member* m : members_) m->journal_files(files_);
  frame_.files.clear();
  for (const auto& f : files_) {
    if (!f.pages->dirty()) continue;
    for (const auto& other : frame_.files) {
      if (other.name == f.name)
        throw store_error(folder_.string() + "/" + f.name +
                          ": the table was changed through two work areas in one transaction");
    }
    frame_.files.push_back({f.name, f.pages->size(), f.pages->dirty_pages()});
  }
}

// A table open in two work areas: the area that did not write it still
// holds the pages from before the commit.
bool transaction_engine::reload_other_readers(const std::vector<transaction_member*>& writers) {
  std::vector<transaction_member::file_pages> mine;
  bool rebuilt = false;
  for (transaction_member* m : members_) {
    if (std::find(writers.begin(), writers.end(), m) != writers.end()) continue;
    mine.clear();
    m->journal_files(mine);
    const bool stale = std::any_of(mine.begin(), mine.end(),
                                   [&](const auto& f) { return names_written_.contains(f.name); });
    if (stale) rebuilt = m->reload_from_files() || rebuilt;
  }
  return rebuilt;
}

// The journal's stamp as its header gives it now: another process's
// checkpoint may have moved the epoch. REQUIRES: the commit lock.
journal_stamp transaction_engine::current_stamp() {
  const auto epoch = journal_->read_epoch(generation_);
  if (!epoch)
    throw store_error(journal_->path().string() +
                      ": the journal's header is gone while the container is open");
  epoch_ = *epoch;
  return {generation_, *epoch};
}

// Where the last complete frame ends, as the container header records it;
// a value that cannot be right is found again by reading the journal.
std::uint64_t transaction_engine::recorded_end(std::uint64_t end, const journal_stamp& stamp) {
  if (end >= journal::frames_start && end <= journal_->size()) return end;
  return journal_->scan(journal::frames_start, stamp, [](const journal_frame&, std::uint64_t) {});
}

// Frames past the recorded end were committed by a process that died
// before it could write them into the tables and say so: they are applied
// (a frame applied twice does no harm) and `end` moves past them. Returns
// how many.
std::size_t transaction_engine::repair_tail(std::uint64_t& end, const journal_stamp& stamp) {
  journal_replay replay(*fs_, folder_);
  const std::size_t applied = replay.replay(*journal_, end, stamp, &end);
  if (applied > 0) {
    names_complete_ = false;
    replay.resign_indexes();
  }
  return applied;
}

// A frame that may have reached the disk whole although its commit failed
// must never be replayed: its header is overwritten.
void transaction_engine::invalidate_frame(std::uint64_t at) {
  const std::array<std::byte, journal_format::frame_header_size> zeros{};
  journal_->write_frame(at, zeros);
  journal_->sync();
}

// Ends a transaction that cannot be committed, under the commit lock. The
// files may have changed under the pagers (another commit, a repaired
// tail), so the changes are dropped by reading everything anew rather than
// by a discard, which would keep pages cached from before.
void transaction_engine::abandon_locked() {
  names_complete_ = false;
  try {
    seen_counter_ = read_container_state(*header_).change_counter;
    bool rebuilt = false;
    for (transaction_member* m : members_) rebuilt = m->reload_from_files() || rebuilt;
    if (rebuilt) files_rewritten_locked();
    publish_seen();
  } catch (...) {
    state_ = state::error;
    throw;
  }
  release_all_locks();
  state_ = state::idle;
}

// The transaction's changes made again on the tables as another process
// has left them (journal.h, "Commits over another process's commit").
// REQUIRES the commit lock and no conflicts.
bool transaction_engine::reapply_locked(std::vector<table_moves>& moves,
                                        const page_history::changed_pages* changed) {
  bool rebuilt = false;
  for (transaction_member* m : members_)
    rebuilt =
        (m->has_changes() ? m->reapply(moves, changed) : m->reload_from_files(changed)) || rebuilt;
  return rebuilt;
}

// What the commits between this process's state and `now` overwrote, when
// the page history knows it whole. REQUIRES the commit lock.
std::optional<page_history::changed_pages> transaction_engine::changed_since_seen(
    const container_state& now) {
  if (!history_ || now.change_counter <= seen_counter_) return std::nullopt;
  return history_->changed_since(read_history_state(*header_), seen_counter_, now.change_counter);
}

commit_outcome transaction_engine::commit() {
  require_usable("commit");
  if (state_ != state::active)
    throw store_error(folder_.string() + ": commit without an open transaction");
  try {
    gather();
  } catch (const store_error&) {
    rollback();
    throw;
  }
  commit_outcome outcome;
  if (frame_.files.empty()) {
    release_all_locks();
    state_ = state::idle;
    return outcome;
  }

  // Another desk's commit since this transaction began means the changes
  // are made again under the lock; what of that needs no files is done
  // first, while the lock is free for the others.
  if (read_container_state(*header_).change_counter != seen_counter_)
    for (transaction_member* m : members_)
      if (m->has_changes()) m->prepare_reapply();

  files_lock lock(*this);
  state_ = state::locked;
  container_state st;
  std::uint64_t at = 0;
  std::vector<conflicting_record> conflicts;
  std::vector<transaction_member*> writers;
  try {
    st = read_container_state(*header_);
    journal_stamp stamp = current_stamp();
    at = recorded_end(st.journal_end, stamp);
    bool moved = st.change_counter != seen_counter_;
    if (repair_tail(at, stamp) > 0) {
      ++st.change_counter;
      moved = true;
    }
    if (at != st.journal_end) {
      st.journal_end = at;
      write_container_state(*header_, st);
    }
    if (moved) {
      for (transaction_member* m : members_) m->take_conflicts(conflicts);
      if (conflicts.empty()) {
        const auto changed = changed_since_seen(st);
        note_names(changed);
        if (reapply_locked(outcome.moves, changed ? &*changed : nullptr)) {
          // No frame from before the index's new build may follow it.
          files_rewritten_locked();
          st = read_container_state(*header_);
          stamp = current_stamp();
          at = recorded_end(st.journal_end, stamp);
        }
        seen_counter_ = st.change_counter;
        outcome.reapplied = true;
        gather();
      }
    }
    if (conflicts.empty()) {
      keep_older_pages(st);
      frame_.stamp = stamp;
      frame_.sequence = st.change_counter + 1;
      encode_frame(frame_, buffer_);
      names_written_.clear();
      for (const auto& f : frame_.files) {
        names_.insert(f.name);
        names_written_.insert(f.name);
      }
      frame_.files.clear();  // its page spans die with the pagers' next change
      for (transaction_member* m : members_) {
        files_.clear();
        m->journal_files(files_);
        if (std::any_of(files_.begin(), files_.end(),
                        [](const auto& f) { return f.pages->dirty(); }))
          writers.push_back(m);
      }
    }
  } catch (...) {
    abandon_locked();
    throw;
  }
  if (!conflicts.empty()) {
    // Nothing was changed: the transaction stays open as it was, with its
    // locks, and its next commit writes over what it has now been told of.
    state_ = state::active;
    throw commit_conflict(folder_.string(), std::move(conflicts));
  }

  try {
    journal_->write_frame(at, buffer_);
    journal_->sync();
  } catch (...) {
    // The frame may be on disk whole: it must not count later.
    try {
      invalidate_frame(at);
    } catch (...) {
      state_ = state::error;
      throw;
    }
    state_ = state::active;
    rollback();
    throw;
  }

  state_ = state::durable;
  try {
    // The counter moves before the files change (invariant 13), the end
    // only once they have.
    st.change_counter += 1;
    write_container_state(*header_, st);
    seen_counter_ = st.change_counter;
    publish_seen();
    for (transaction_member* m : writers) m->write_committed();
    const bool rebuilt = reload_other_readers(writers);
    st.journal_end = at + buffer_.size();
    write_container_state(*header_, st);
    if (rebuilt) files_rewritten_locked();
    ++commits_;
    if (st.journal_end - journal::frames_start >= options_.checkpoint_bytes) checkpoint_locked();
  } catch (...) {
    state_ = state::error;
    throw;
  }
  release_all_locks();
  state_ = state::idle;
  return outcome;
}

}  // namespace balnex::store
