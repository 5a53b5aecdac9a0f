// lock_vfs: the vfs of a session of work areas. It hands out table_shares
// and keeps structural operations and file replacements from pulling a
// table out from under whoever has it open.
//
// Every call is passed to the vfs below, with these additions:
//  - share(): shared or exclusive use of a table, refused at once;
//  - rename(from, to) over a table this session holds exclusively takes the
//    share's locks on the new file first, so the table stays locked across
//    pack, add_column and widen_column (the lock_offsets.h notes say why);
//  - rename, create or remove of a file this session holds for shared use
//    throws store_error: rewriting a table needs exclusive use;
//  - rename, create or remove of an existing file the session does not hold
//    first tries the exclusive open lock on it, and throws store_error when
//    another process has it open; the lock is kept until the change is done.
// A rename that is refused removes its source, the temporary file of the
// refused operation.
//
// The session opens its tables through this vfs. It must outlive every
// share it made. Not thread-safe.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "store/file/lock_share.h"
#include "store/file/vfs.h"

namespace balnex::store {

class lock_vfs final : public vfs {
 public:
  explicit lock_vfs(vfs& base);
  ~lock_vfs() override;
  lock_vfs(const lock_vfs&) = delete;
  lock_vfs& operator=(const lock_vfs&) = delete;

  vfs& base() { return *base_; }

  // Null when refused: for shared use, when the table is in exclusive use
  // anywhere; for exclusive use, when it is open anywhere (this session's
  // other work areas included). Throws store_error when the file cannot be
  // opened.
  [[nodiscard]] std::unique_ptr<table_share> share(const std::filesystem::path& table,
                                                   share_mode mode);

  std::unique_ptr<vfs_file> open(const std::filesystem::path& path, open_mode mode) override;
  std::unique_ptr<vfs_file> create(const std::filesystem::path& path) override;
  bool exists(const std::filesystem::path& path) override;
  void remove(const std::filesystem::path& path) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void sync_dir(const std::filesystem::path& folder) override;
  std::int64_t mtime_ns(const std::filesystem::path& path) override;
  std::vector<folder_entry> list_folder(const std::filesystem::path& folder) override;
  std::optional<std::string> sharing_problem(const std::filesystem::path& folder) override {
    return base_->sharing_problem(folder);
  }

 private:
  friend class table_share;
  void forget(const table_share* share);
  // The shares of this session on the path; nullptr when there are none.
  std::vector<table_share*>* held(const std::filesystem::path& path);
  // The one exclusive share on the path, or nullptr when there is none;
  // throws store_error naming `what` when the path is held for shared use.
  table_share* exclusive_holder(const std::filesystem::path& path, const char* what);
  // The exclusive open lock on an existing file nobody in this session
  // holds, or a store_error naming `what` when another process has it.
  std::unique_ptr<vfs_file> claim_unheld(const std::filesystem::path& path, const char* what);
  void refuse_shared(const std::filesystem::path& path, const char* what);

  vfs* base_;
  std::map<std::filesystem::path, std::vector<table_share*>> shares_;
};

}  // namespace balnex::store
