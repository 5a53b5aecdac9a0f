// The parts of the vfs interface that have a default.
#include "store/file/vfs.h"

namespace balnex::store {

std::vector<folder_entry> vfs::list_folder(const std::filesystem::path& folder) {
  throw store_error(folder.string() + ": this file system cannot list folders");
}

std::optional<std::string> vfs::sharing_problem(const std::filesystem::path&) {
  return std::nullopt;
}

}  // namespace balnex::store
