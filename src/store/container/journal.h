// journal: the redo journal of a container (balnex.jnl), and the design of
// commits, recovery and checkpoints that rests on it.
//
// DESIGN NOTES
//
// A transaction changes pages of the container's open tables and indexes in
// their pagers only (auto_flush off). Its commit writes those pages, with
// each file's final size, as ONE frame appended to the journal, syncs the
// journal (the one sync of a commit), and only then lets the pagers write
// the pages into the table and index files, without a sync. A crash before
// the journal sync loses the transaction whole; a crash after it is
// repaired on the next open by writing the frame's pages again. The layout
// is in journal_format.h and docs/journal-format.md.
//
// Invariants:
//  1. No page of a container table (.dbf or its .cdx) reaches its file
//     before the journal frame holding it is durable (synced). Frames
//     that recovery or a repaired tail applies may come from a committer
//     that died before its sync: the journal is synced before the first
//     of them is written (journal_replay).
//  2. A frame counts only when it is complete and its CRC-32 matches, and
//     it carries the container's journal generation and the journal
//     header's epoch; recovery stops at the first frame that does not
//     count, so a torn last frame is a transaction not committed.
//  3. Replaying a frame is idempotent: it holds whole page images and the
//     final size of every file it touches, so applying it twice equals
//     applying it once; frames are applied in journal order.
//  4. The journal is emptied (a header with a new epoch written and synced,
//     so that no frame before it counts) only after every data file named
//     in its frames has been synced (checkpoint). The file keeps its
//     length, so later commits overwrite old frames in place.
//  5. Operations that rewrite a file under a new name (pack, add or widen a
//     column) run only outside a transaction and after a checkpoint, so no
//     frame is ever replayed over a renamed file.
//  6. Frames are appended only under the container's commit lock, at the
//     end of the last frame that counts; the container header records that
//     end (not durably: recovery finds it again), so a committer that finds
//     a frame that counts past the recorded end knows that another process
//     died in the middle of a commit, and applies it before appending.
//  7. A frame whose commit failed before the journal sync returned is made
//     not to count (its header overwritten and synced) before the
//     transaction is rolled back, since its bytes may be on the disk whole.
//  8. A frame that counts is written only when it fits the folder
//     (journal_replay.h: its files exist, belong to the container and keep
//     sane sizes). Recovery checks every frame before it writes the first;
//     when one does not fit, the open is refused with what is wrong,
//     nothing is written and the journal stays as it is, so that no
//     transaction is applied in part and none is lost.
//  9. A frame holds page images of the tables as they are under the
//     commit lock: its pages are taken from pagers whose every page either
//     was read after the last commit (of any process) or was changed by
//     this transaction on top of such pages. When another process has
//     committed since the transaction's tables were read (the change
//     counter moved, or a dead committer's tail was repaired), the pages
//     are not journaled: the changes are made again first (below).
// 10. Re-applying changes nothing in any file: it runs in the pagers only,
//     under the commit lock, and its result is journaled like any other
//     transaction, so a crash at any moment of it leaves the other
//     process's commit whole and this transaction absent, as before its
//     commit began.
// 11. A refused commit (a true conflict) changes neither the files nor the
//     transaction's pages, record log or locks; only the records found in
//     conflict are marked as seen.
// 12. The journal is emptied only after the files of every frame it holds
//     are synced, whoever wrote them: a process that has seen another's
//     commit (a refresh or a re-applying commit) reads the frames' names
//     from the journal at its next checkpoint instead of trusting its own.
// 13. A commit moves the change counter after its frame is durable and
//     before it writes any page into the files, and the journal end only
//     after it has written them all; a process that finds the counter
//     unmoved after reading a page knows the page is of the state it has
//     seen. Before it writes the files, a commit that another desk could
//     be reading beside appends the pages it will overwrite, as they are,
//     to the page history (page_history.h); every read of a desk whose
//     caches show an older state takes those pages from there
//     (snapshot_vfs.h), so a desk never mixes pages of two states.
// 14. The page history starts anew only when every living desk's slot
//     shows the current state (or none), so no desk loses a page it may
//     still have to read; a slot whose lock is free belongs to nobody.
// 15. An index built anew outside a transaction (it did not fit its table)
//     is written into its file under the commit lock, and the journal is
//     emptied right after, before the lock goes: no frame from before the
//     build is ever replayed over it.
// 16. Taking the commit lock to read files whole (a refresh, opening a
//     table, a unique value) first completes a frame past the recorded end
//     (a committer that died half-way), so nobody reads a half-written
//     commit.
//
// Commits over another process's commit. Each open container table keeps a
// record log from its first change on (transaction_table_member.h): the
// record count before it (later records are this transaction's appends,
// in order) and, for every record changed in place, its bytes when first
// changed (original) and as the other desks last left them (seen). At
// commit, under the commit lock, when the counter has moved:
//  a. every record changed in place is read from its file and merged
//     field by field (record_merge.h): a field changed here and, to another
//     value, there, or a record deleted on one side and changed on the
//     other, is a true conflict; the commit is refused with
//     commit_conflict, the transaction stays open as it was, and the
//     conflicting records' seen bytes become the file's, so that the next
//     commit writes over what the user has been told of;
//  b. otherwise each table with changes takes its appended records and its
//     changed records out of its pages, reads the table anew from the
//     files and makes the changes again through the normal write path
//     (merged records rewritten, appends at the new end, so every tag
//     follows); tables without changes are read anew. When the counter
//     had moved already before the lock was asked for, the appended
//     records' keys were collated then (prepare_reapply), so that the
//     lock is not held for that;
//  c. the frame is built from the pages that result, and the commit goes
//     on as any other. Appended records that got other numbers are noted
//     in their table (cursors follow them) and in the commit's outcome.
// Records a transaction changed under its record locks cannot have been
// changed elsewhere after the lock was taken (the lock is held until the
// transaction ends, and taking it brought the tables up to date when the
// transaction had changed nothing yet), so their merge is plain.
//
// States of a container's transaction engine (transaction_engine):
//
//   closed --open: recover()--> idle --begin()--> active
//   idle --a write outside a transaction (commit_pending)--> active, and
//        commit() at once; a failure there rolls it back
//   active --rollback(): discard every pager, release locks--> idle
//   active --commit()--> locked          (commit lock held)
//   locked --counter moved: check changed records; a true conflict-->
//        active                           (refused, nothing changed)
//   locked --counter moved, no conflict: reload, re-apply--> locked
//   locked --keep the older pages, build frame, append it, sync journal-->
//        durable                          (committed from here on)
//   locked --re-applying or building fails: reload, release locks--> idle
//   locked --append or sync fails: frame made void, pagers discarded--> idle
//   durable --bump change counter, flush pagers, record the journal end,
//             checkpoint when the journal is long, release the locks--> idle
//   durable --any failure--> error
//   locked  --the frame cannot be made void--> error
//   error   (sticky: every call throws until the container is closed; the
//            next open's recovery finishes what the journal holds)
//
// Recovery (on open, under the commit lock), when no other process has the
// container open: check every frame that counts (invariant 8), then apply
// them in order; sync the files written; give the indexes that fitted their
// tables before the stamp of their tables after (journal_replay.h); write a
// header with a new epoch; sync the journal. With another process in it,
// only a frame past the recorded end is applied (a committer that died):
// the others are in the files, and the living process may be reading them.
// Checkpoint (under the commit lock, when the journal passes a threshold
// and when the container closes): sync every file named in the journal's
// frames, write a header with a new epoch, sync the journal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/container/journal_frame.h"
#include "store/file/vfs.h"

namespace balnex::store {

// The journal file: its header, appends, scans. Not thread-safe.
class journal {
 public:
  static constexpr std::uint64_t frames_start = 512;  // journal_format::header_size

  journal(std::unique_ptr<vfs_file> file, std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  std::uint64_t size();

  // The epoch of a sound header of this generation; nullopt when the
  // header is missing, damaged or of another generation (an empty journal).
  std::optional<std::uint64_t> read_epoch(std::uint64_t generation);
  // Writes the header; no sync. Every frame of another epoch stops counting.
  void write_header(const journal_stamp& stamp);

  // Writes a whole encoded frame at `at` in one write; no sync.
  void write_frame(std::uint64_t at, std::span<const std::byte> frame);
  void sync();
  // Cuts the journal to `size` bytes; no sync.
  void truncate(std::uint64_t size);

  // Calls `fn` for each valid frame with this stamp from `from` on, in
  // order, with the offset just past it; stops at the first invalid frame
  // or the end of the file. Returns the end of the last valid frame
  // (`from` when none).
  using frame_fn = std::function<void(const journal_frame&, std::uint64_t end)>;
  std::uint64_t scan(std::uint64_t from, const journal_stamp& stamp, const frame_fn& fn);

 private:
  std::unique_ptr<vfs_file> file_;
  std::filesystem::path path_;
  std::vector<std::byte> buffer_;
};

}  // namespace balnex::store
