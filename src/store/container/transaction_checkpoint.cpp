// transaction_engine: recovery on open and the checkpoint (journal.h gives
// the protocol).
#include <random>

#include "store/container/container_header.h"
#include "store/container/journal_replay.h"
#include "store/container/transaction.h"

namespace balnex::store {

namespace {

// An epoch no frame on disk can have: the header that named the old one is
// unreadable.
std::uint64_t unknown_epoch_successor() {
  std::random_device rd;
  return (std::uint64_t{rd()} << 32) ^ rd();
}

}  // namespace

std::size_t transaction_engine::recover(recovery how, journal_file_filter belongs) {
  require_usable("recover");
  files_lock lock(*this);
  claim_slot();
  container_state st = read_container_state(*header_);
  std::size_t applied = 0;
  if (how == recovery::tail_only) {
    const auto epoch = journal_->read_epoch(generation_);
    if (!epoch)
      throw store_error(journal_->path().string() +
                        ": the journal's header is gone while the container is open elsewhere");
    epoch_ = *epoch;
    const journal_stamp stamp{generation_, *epoch};
    std::uint64_t end = recorded_end(st.journal_end, stamp);
    applied = repair_tail(end, stamp);
    if (applied > 0) ++st.change_counter;
    if (end != st.journal_end) {
      st.journal_end = end;
      write_container_state(*header_, st);
    }
    seen_counter_ = st.change_counter;
    names_.clear();
    names_complete_ = false;  // the journal holds the others' frames
    return applied;
  }
  const auto epoch = journal_->read_epoch(generation_);
  if (epoch) {
    // A frame that does not fit the folder stops the open here, before
    // anything is written and with the journal as it is (invariant 8).
    journal_replay replay(*fs_, folder_, std::move(belongs));
    applied = replay.replay(*journal_, journal::frames_start, {generation_, *epoch});
    epoch_ = *epoch;
    if (applied > 0) {
      // Invariant 4: the files first, then the journal.
      replay.sync_all();
      epoch_ = *epoch + 1;
    }
  } else {
    // No sound header: an empty journal (headers are written only when
    // everything before them is in the tables).
    epoch_ = unknown_epoch_successor();
  }
  if (!epoch || applied > 0) {
    journal_->write_header({generation_, epoch_});
    if (journal_->size() > journal::frames_start + 2 * options_.checkpoint_bytes)
      journal_->truncate(journal::frames_start);
    journal_->sync();
  }
  if (applied > 0) ++st.change_counter;
  if (applied > 0 || st.journal_end != journal::frames_start) {
    st.journal_end = journal::frames_start;
    write_container_state(*header_, st);
  }
  // Alone: no desk reads an older state, and slots left by desks that died
  // say nothing. (Written only when there is something to undo: a
  // container opened and closed without a change keeps its bytes.)
  history_state hs = read_history_state(*header_);
  if (hs.end[0] != 0 || hs.end[1] != 0) {
    hs.restart[0] = hs.restart[1] = std::max(hs.restart[0], hs.restart[1]) + 1;
    hs.end = {};
    hs.first = {st.change_counter, st.change_counter};
    write_history_state(*header_, hs);
  }
  seen_counter_ = st.change_counter;
  const auto slots = read_snapshot_slots(*header_);
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (i != slot_ && slots[i]) write_snapshot_slot(*header_, i, std::nullopt);
  names_.clear();
  names_complete_ = true;
  return applied;
}

void transaction_engine::checkpoint() {
  require_usable("checkpoint");
  if (state_ != state::idle)
    throw store_error(folder_.string() + ": a checkpoint cannot run inside a transaction");
  commit_pending();
  files_lock lock(*this);
  checkpoint_locked();
}

void transaction_engine::checkpoint_locked() {
  container_state st = read_container_state(*header_);
  const journal_stamp stamp = current_stamp();
  std::uint64_t end = recorded_end(st.journal_end, stamp);
  if (repair_tail(end, stamp) > 0) ++st.change_counter;
  if (end == journal::frames_start) {
    if (st.journal_end != end) {
      st.journal_end = end;
      write_container_state(*header_, st);
    }
    return;
  }
  // Invariant 4: every file named in the journal is synced first, whoever
  // committed it. When only this process has committed since the journal
  // was last emptied, it knows the names; otherwise they are read.
  journal_replay files(*fs_, folder_);
  if (names_complete_ && st.change_counter == seen_counter_) {
    for (const auto& name : names_) files.note(name);
  } else {
    journal_->scan(journal::frames_start, stamp,
                   [&](const journal_frame& f, std::uint64_t) { files.note(f); });
  }
  files.sync_all();
  epoch_ = stamp.epoch + 1;
  journal_->write_header({generation_, epoch_});
  if (journal_->size() > journal::frames_start + 2 * options_.checkpoint_bytes)
    journal_->truncate(journal::frames_start);
  journal_->sync();
  st.journal_end = journal::frames_start;
  write_container_state(*header_, st);
  names_.clear();
  names_complete_ = true;
  ++checkpoints_;
}

}  // namespace balnex::store
