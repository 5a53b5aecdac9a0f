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
//     before the journal frame holding it is durable (synced).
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
//
// States of a container's transaction engine (transaction_engine):
//
//   closed --open: recover()--> idle --begin()--> active
//   idle --a write outside a transaction (commit_pending)--> active, and
//        commit() at once; a failure there rolls it back
//   active --rollback(): discard every pager--> idle
//   active --commit()--> locked          (commit lock held, frame built)
//   locked --append frame, sync journal--> durable   (committed from here on)
//   locked --another process committed meanwhile: reload, refuse--> idle
//   locked --append or sync fails: frame made void, pagers discarded--> idle
//   durable --flush pagers, bump change counter, checkpoint when the
//             journal is long, release the lock--> idle
//   durable --any failure--> error
//   locked  --the frame cannot be made void--> error
//   error   (sticky: every call throws until the container is closed; the
//            next open's recovery finishes what the journal holds)
//
// Recovery (on open, under the commit lock): check every frame that counts
// (invariant 8), then apply them in order; sync the files written; write a
// header with a new epoch; sync the journal. Checkpoint (under the commit lock, when the journal passes a
// threshold and when the container closes): sync every file named in the
// journal's frames, write a header with a new epoch, sync the journal.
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
