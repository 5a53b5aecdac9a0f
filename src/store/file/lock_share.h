// table_share: this session's claim on one table file: shared or exclusive
// use, and the record locks taken on it.
//
// Made by lock_vfs::share() when a work area opens a table; the work area
// keeps it for as long as the table is open, and the editing controller
// locks records through it. The locks sit on a handle of the table file of
// their own (lock_offsets.h says where), not on the table's pager, so
// reopening the table object never drops them; lock_vfs moves them to the
// new file when a structural operation renames a new file over the table.
//
// Every attempt is a single one and is answered at once. Not thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::store {

class lock_vfs;

enum class share_mode { shared, exclusive };

class table_share {
 public:
  ~table_share();  // releases every lock
  table_share(const table_share&) = delete;
  table_share& operator=(const table_share&) = delete;

  const std::filesystem::path& path() const { return path_; }
  share_mode mode() const { return mode_; }
  bool exclusive() const { return mode_ == share_mode::exclusive; }

  // False when another handle (another process, or another work area of
  // this one) holds the record; true when it is held here now, also when it
  // was already. Throws std::out_of_range for record 0 or one beyond the
  // lockable range.
  [[nodiscard]] bool lock_record(std::uint32_t recno);
  void unlock_record(std::uint32_t recno);  // nothing when not held
  void unlock_all_records();
  bool holds_record(std::uint32_t recno) const { return records_.contains(recno); }
  std::vector<std::uint32_t> held_records() const { return {records_.begin(), records_.end()}; }

 private:
  friend class lock_vfs;
  table_share(lock_vfs* owner, std::filesystem::path path, share_mode mode,
              std::unique_ptr<vfs_file> handle);
  // Takes this share's locks on `replacement` (the new file about to be
  // renamed over the table) and gives it back; throws store_error when they
  // cannot be had. adopt() makes it the share's handle once the rename is
  // done, which lets the old file's locks go.
  std::unique_ptr<vfs_file> lock_replacement(std::unique_ptr<vfs_file> replacement) const;
  void adopt(std::unique_ptr<vfs_file> replacement) { handle_ = std::move(replacement); }

  lock_vfs* owner_;
  std::filesystem::path path_;
  share_mode mode_;
  std::unique_ptr<vfs_file> handle_;
  std::set<std::uint32_t> records_;
};

}  // namespace balnex::store
