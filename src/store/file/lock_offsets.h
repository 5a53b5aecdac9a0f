// lock_offsets: every byte-range lock of the engine, in one place.
//
// LOCKING NOTES
//
// The program's locks (use of a table, records) go through
// vfs_file::try_lock: one attempt, never a wait (on Linux
// open-file-description locks, so they belong to one open handle and two
// handles conflict even inside one process). A refused lock is an ordinary
// answer that the caller reports at once. Only the engine's own short
// locks wait, in the system's queue with a time limit
// (vfs_file::lock_waiting): the commit byte, and the append lock of a free
// table, held for the length of one write.
//
// Windows byte-range locks are mandatory: a locked byte cannot be read or
// written through another handle. So every locked byte lies beyond any data
// the file can hold: table files stay below record_lock_base (1 GiB, far
// above any table of the program), and the container header is a few
// hundred bytes long.
//
// Table files (.dbf), on the handle that table_share keeps for the purpose:
//  - open_byte: shared for shared use, exclusive for exclusive use. A table
//    open anywhere cannot be opened for exclusive use elsewhere, and a table
//    in exclusive use cannot be opened at all.
//  - record_lock_base + n: exclusive lock of record n (single attempt,
//    several per handle at once), released by unlock, commit and rollback.
//  - append_byte, on the table's own handle (its pager's): the append lock,
//    exclusive while a table outside a container writes its file (a work
//    area in exclusive use leaves it alone: it has no other writer). Every
//    write of such a table takes it, not only an append: the pages it
//    writes back whole include the header's page with the count and the
//    last records' page, which are what another process's appends change.
//    Under it the table looks at the file's size and modification time;
//    when another writer has moved them, it drops its cached pages and
//    reads its state, the count included, anew (a tagged table reopens its
//    index too) before it writes. The table keeps it until the write has
//    reached the file, the index included, and gives it back then; writes
//    with auto_flush off form a batch that keeps it from the first of them
//    until flush() or the discard. Container tables do not take it: their
//    pages reach the files at commit, under commit_byte, and a transaction
//    that overlapped another process's commit makes its changes again on
//    the tables as that commit left them (journal.h). (So a container
//    table must not be written as a free table, opened by its path outside
//    the container, while another process commits to it.)
// A structural operation (pack, add or widen a column) writes a new file
// and renames it over the table. Locks belong to the old file, so the
// session's vfs (lock_vfs) takes the same locks on the new file before the
// rename makes it visible: nobody can slip in between.
//
// Container header (balnex.dct):
//  - commit_byte: exclusive while a process commits, checkpoints or
//    recovers; others wait for it (commits are short), and give up as
//    "busy" after transaction_options::commit_lock_wait.
//  - container_open_byte: shared while a process has the container open;
//    creating the container anew needs it exclusively, so a container in
//    use is never replaced under its users.
//  - snapshot_slot_lock(i): exclusive while a process owns snapshot slot i
//    of the header (snapshot_vfs.h); a slot whose lock is free belongs to
//    no living process, whatever its bytes say.
//  - probe_byte: taken for a moment by lock_probe.h when the container
//    is opened, to see that the file system gives locks that hold between
//    two handles.
//  - value_lock(slot, v): exclusive while a transaction holds value v of a
//    series of unique values (transaction_engine::take_unique_value), one
//    slot per series name; single attempts, a value held elsewhere is
//    skipped; released when the transaction ends.
#pragma once

#include <cstdint>

namespace balnex::store::lock_offsets {

inline constexpr std::uint64_t record_lock_base = 0x40000000;  // record n at base + n
inline constexpr std::uint64_t max_lockable_record = 0x3FFFFFF0;
inline constexpr std::uint64_t append_byte = 0x7FFFFFFD;
inline constexpr std::uint64_t open_byte = 0x7FFFFFFE;

inline constexpr std::uint64_t commit_byte = 0x7FFFFFF0;
inline constexpr std::uint64_t container_open_byte = 0x7FFFFFF1;
inline constexpr std::uint64_t probe_byte = 0x7FFFFFF2;

static_assert(record_lock_base + max_lockable_record < append_byte,
              "record locks stay clear of the append and open bytes");

inline constexpr std::uint64_t snapshot_slot_lock_base = 0x7FFFFF00;
inline constexpr std::uint64_t snapshot_slot_lock(std::uint64_t slot) {
  return snapshot_slot_lock_base + slot;
}

inline constexpr std::uint64_t value_lock_base = 0x50000000;
inline constexpr std::uint64_t value_slots = 16;
inline constexpr std::uint64_t values_per_slot = 0x01000000;  // values 0 to 16 777 215
inline constexpr std::uint64_t value_lock(std::uint64_t slot, std::uint64_t value) {
  return value_lock_base + slot * values_per_slot + value;
}

static_assert(value_lock(value_slots - 1, values_per_slot - 1) < commit_byte,
              "value locks stay clear of the container's own bytes");

}  // namespace balnex::store::lock_offsets
