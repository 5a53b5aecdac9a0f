/*
 * Holds a table's use lock and record locks on one handle, with records_ listing the records
 * locked there. A record is listed only after its lock is granted, and only listed records are
 * unlocked. When a new file replaces the table, the same locks are taken on it first, and records_
 * stays true for both files.
 */
#include "store/file/lock_share.h"

#include <stdexcept>
#include <string>

#include "store/file/lock_offsets.h"
#include "store/file/lock_vfs.h"

namespace balnex::store {

using namespace lock_offsets;

table_share::table_share(lock_vfs* owner, std::filesystem::path path, share_mode mode,
                         std::unique_ptr<vfs_file> handle)
    : owner_(owner), path_(std::move(path)), mode_(mode), handle_(std::move(handle)) {}

table_share::~table_share() {
  // Closing the handle releases its locks; the registry entry goes first so
  // that the session never sees a share without a handle.
  if (owner_) owner_->forget(this);
}

bool table_share::lock_record(std::uint32_t recno) {
  // Record 0 is no record, and the upper limit keeps the lock below the append and open bytes.
  if (recno == 0 || recno > max_lockable_record)
    throw std::out_of_range(path_.string() + ": record " + std::to_string(recno) +
                            " cannot be locked");
  if (records_.contains(recno)) return true;
  // Record 5 is locked at byte 0x40000005.
  if (!handle_->try_lock(record_lock_base + recno, 1, true)) return false;
  records_.insert(recno);
  return true;
}

void table_share::unlock_record(std::uint32_t recno) {
  if (records_.erase(recno) == 0) return;
  handle_->unlock(record_lock_base + recno, 1);
}

void table_share::unlock_all_records() {
  for (std::uint32_t r : records_) handle_->unlock(record_lock_base + r, 1);
  records_.clear();
}

std::unique_ptr<vfs_file> table_share::lock_replacement(
    std::unique_ptr<vfs_file> replacement) const {
  // If any lock fails, the throw closes the replacement with the locks it had gained, and handle_
  // keeps its own.
  if (!replacement->try_lock(open_byte, 1, exclusive()))
    throw store_error(path_.string() + ": the new file of the table could not be locked");
  for (std::uint32_t r : records_) {
    if (!replacement->try_lock(record_lock_base + r, 1, true))
      throw store_error(path_.string() + ": record " + std::to_string(r) +
                        " could not be locked in the new file of the table");
  }
  return replacement;
}

}  // namespace balnex::store
