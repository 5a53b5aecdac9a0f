// data_hold: what the backup and the restore hold while they copy, so that
// no other desk works in the tables meanwhile and nothing is copied half.
//
// Both take every table (.dbf) of the company folders involved, and the
// program folder's balnex and cegek, for exclusive use: another desk that
// has one of them open refuses the hold, and the caller tells the user
// which file. Then:
//  - for a backup, each company folder's container is opened (which
//    finishes whatever its journal holds, a desk killed in a commit
//    included), the current one checkpointed, and each container's commit
//    lock held, so that the files copied are exactly the committed state;
//  - for a restore, each company folder's container must be closed
//    everywhere (no copy of the program runs on it: this one has closed
//    its own), and is kept so until the files are in place.
// Everything is released when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "masterdata/swap/held_files.h"
#include "store/container/container.h"
#include "store/file/lock_vfs.h"

namespace balnex::maintenance {

class data_hold {
 public:
  struct attempt;

  // `current` is this program's current container (may be null).
  static attempt for_backup(store::lock_vfs& files, const std::filesystem::path& program_folder,
                            const std::vector<std::filesystem::path>& company_folders,
                            store::container* current);
  // `program_tables`: balnex and cegek are replaced too.
  static attempt for_restore(store::lock_vfs& files, const std::filesystem::path& program_folder,
                             const std::vector<std::filesystem::path>& company_folders,
                             bool program_tables);

  data_hold(data_hold&&) noexcept;
  data_hold& operator=(data_hold&&) noexcept;
  ~data_hold();

 private:
  data_hold() = default;
  masterdata::held_files tables_;
  std::vector<std::unique_ptr<store::container>> opened_;
  std::vector<std::unique_ptr<store::transaction_engine::files_lock>> commit_locks_;
  std::vector<std::unique_ptr<store::vfs_file>> closed_claims_;
};

struct data_hold::attempt {
  std::optional<data_hold> hold;
  std::filesystem::path refused;  // the file another desk has open, when hold is empty
};

}  // namespace balnex::maintenance
