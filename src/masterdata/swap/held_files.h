// held_files: exclusive use of a set of files for as long as the object
// lives, through the session's lock_vfs, so that no other user (another
// desk, another window of this program) opens them meanwhile.
//
// The work that replaces files on disk (the deletion of old prescriptions,
// the year-end closing, backup and restore) holds them from before it
// starts until they are in place again. Files that do not exist are
// skipped.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "store/file/lock_vfs.h"

namespace balnex::masterdata {

class held_files {
 public:
  held_files() = default;
  // Throws store_error naming the first file another user has open.
  held_files(store::lock_vfs& files, const std::vector<std::filesystem::path>& paths);

  struct attempt;
  // The files held, or the first one another user has open.
  static attempt try_hold(store::lock_vfs& files, const std::vector<std::filesystem::path>& paths);

  bool empty() const { return shares_.empty(); }
  void release() { shares_.clear(); }

 private:
  std::vector<std::unique_ptr<store::table_share>> shares_;
};

struct held_files::attempt {
  std::optional<held_files> held;
  std::filesystem::path refused;  // set when held is empty
};

}  // namespace balnex::masterdata
