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
// (vfs_file::lock_waiting): today the commit byte.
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
#pragma once

#include <cstdint>

namespace balnex::store::lock_offsets {

inline constexpr std::uint64_t record_lock_base = 0x40000000;  // record n at base + n
inline constexpr std::uint64_t max_lockable_record = 0x3FFFFFF0;
inline constexpr std::uint64_t open_byte = 0x7FFFFFFE;

inline constexpr std::uint64_t commit_byte = 0x7FFFFFF0;
inline constexpr std::uint64_t container_open_byte = 0x7FFFFFF1;

static_assert(record_lock_base + max_lockable_record < open_byte,
              "record locks stay clear of the open byte");

}  // namespace balnex::store::lock_offsets
