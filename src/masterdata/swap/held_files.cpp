/*
 * Collects one exclusive share per existing file, all or none; the constructor turns a refusal
 * into an exception.
 */
#include "masterdata/swap/held_files.h"

namespace balnex::masterdata {

held_files::attempt held_files::try_hold(store::lock_vfs& files,
                                         const std::vector<std::filesystem::path>& paths) {
  held_files held;
  for (const std::filesystem::path& p : paths) {
    if (!files.exists(p)) continue;
    auto share = files.share(p, store::share_mode::exclusive);
    // Returning here destroys the local object and with it the shares already taken, so a refused
    // attempt keeps no file held.
    if (!share) return {std::nullopt, p};
    held.shares_.push_back(std::move(share));
  }
  return {std::move(held), {}};
}

held_files::held_files(store::lock_vfs& files, const std::vector<std::filesystem::path>& paths) {
  attempt a = try_hold(files, paths);
  if (!a.held) throw store::store_error(a.refused.string() + ": is in use elsewhere");
  *this = std::move(*a.held);
}

}  // namespace balnex::masterdata
