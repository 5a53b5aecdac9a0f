#include "masterdata/company/pruning_switch.h"

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

fs::path with_tmp(const fs::path& p) {
  fs::path t = p;
  t += ".tmp";
  return t;
}

}  // namespace

void switch_tables(store::vfs& files, const fs::path& folder, std::span<const pruned_files> tables,
                   const std::function<void()>& after_step) {
  auto move = [&](const fs::path& from, const fs::path& to) {
    files.rename(from, to);
    files.sync_dir(folder);
    if (after_step) after_step();
  };
  for (const pruned_files& t : tables) {
    if (!files.exists(t.fresh)) continue;  // this table is switched already
    if (files.exists(t.table)) {
      // The old table is still in place: it becomes the backup, its index
      // first, so that an index left under the table's name always
      // belongs to the file beside it.
      if (files.exists(t.index)) move(t.index, t.backup_index);
      move(t.table, t.backup);
    }
    if (files.exists(t.fresh_index)) move(t.fresh_index, t.index);
    move(t.fresh, t.table);
  }
}

void drop_fresh_tables(store::vfs& files, const fs::path& folder,
                       std::span<const pruned_files> tables) {
  for (const pruned_files& t : tables)
    for (const fs::path& p : {t.fresh, t.fresh_index, with_tmp(t.fresh), with_tmp(t.fresh_index)})
      files.remove(p);
  files.sync_dir(folder);
}

}  // namespace balnex::masterdata
