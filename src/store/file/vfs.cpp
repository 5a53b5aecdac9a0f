// The parts of the vfs interface that have a default.
#include "store/file/vfs.h"

namespace balnex::store {

bool vfs_file::lock_waiting(std::uint64_t offset, std::uint64_t length, bool exclusive,
                            std::chrono::milliseconds) {
  return try_lock(offset, length, exclusive);
}

std::vector<folder_entry> vfs::list_folder(const std::filesystem::path& folder) {
  throw store_error(folder.string() + ": this file system cannot list folders");
}

}  // namespace balnex::store
