/*
 * Carries out and undoes the preparation of file switches without any record of progress: which
 * files exist tells a repeated run where to go on.
 */
#include "masterdata/swap/file_switch.h"

#include <set>

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

fs::path with_tmp(const fs::path& p) {
  fs::path t = p;
  t += ".tmp";
  return t;
}

}  // namespace

void switch_units(store::vfs& files, std::span<const switch_unit> units,
                  const std::function<void()>& after_step) {
  auto move = [&](const fs::path& from, const fs::path& to) {
    files.rename(from, to);
    files.sync_dir(to.parent_path());
    if (from.parent_path() != to.parent_path()) files.sync_dir(from.parent_path());
    if (after_step) after_step();
  };
  for (const switch_unit& u : units) {
    if (u.steps.empty()) continue;
    const switch_step& key = u.steps.back();
    if (!files.exists(key.staged)) continue;  // this unit has taken over already
    // Once the last live file is gone, every old file has been moved aside. A live index found
    // then is already the new one, and moving it would overwrite the backup. So after a stop
    // between the two staged renames, a rerun moves only the table.
    if (!key.aside.empty() && files.exists(key.live)) {
      for (const switch_step& s : u.steps)
        if (!s.aside.empty() && files.exists(s.live)) move(s.live, s.aside);
    }
    for (const switch_step& s : u.steps)
      if (files.exists(s.staged)) move(s.staged, s.live);
  }
}

void drop_staged(store::vfs& files, std::span<const switch_unit> units) {
  // A set, so that a folder shared by several files is synced once, after the removals.
  std::set<fs::path> folders;
  for (const switch_unit& u : units)
    for (const switch_step& s : u.steps)
      for (const fs::path& p : {s.staged, with_tmp(s.staged)}) {
        files.remove(p);
        folders.insert(p.parent_path());
      }
  for (const fs::path& f : folders) files.sync_dir(f);
}

}  // namespace balnex::masterdata
