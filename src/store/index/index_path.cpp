/*
 * Finds a table's index file by taking the first candidate spelling that exists.
 */
#include "store/index/index_path.h"

#include "store/table/companion_path.h"

namespace balnex::store {

std::vector<std::filesystem::path> index_path_candidates(const std::filesystem::path& table_path) {
  return companion_candidates(table_path, ".cdx");
}

std::filesystem::path index_path_for(vfs& fs, const std::filesystem::path& table_path) {
  const auto candidates = index_path_candidates(table_path);
  for (const auto& p : candidates)
    if (fs.exists(p)) return p;
  // None exists: the preferred spelling names the file to create.
  return candidates.front();
}

}  // namespace balnex::store
