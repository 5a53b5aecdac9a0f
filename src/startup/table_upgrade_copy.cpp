/*
 * Runs the work on a `.upg` copy beside the table and renames it over the table only once work,
 * flush and sync have succeeded.
 */
#include "startup/table_upgrade_copy.h"

#include <vector>

namespace balnex {
namespace {

void copy_file(store::vfs& fs, const std::filesystem::path& from, const std::filesystem::path& to) {
  auto in = fs.open(from, store::open_mode::read_only);
  auto out = fs.create(to);
  std::vector<std::byte> chunk(1 << 20);
  std::uint64_t at = 0;
  for (;;) {
    const std::size_t n = in->read_at(at, chunk);
    if (n == 0) break;
    out->write_at(at, std::span(chunk).first(n));
    at += n;
  }
  out->sync();
}

}  // namespace

void upgrade_in_copy(store::vfs& fs, const std::filesystem::path& table_file,
                     const store::table_options& options,
                     const std::function<void(store::table&)>& work) {
  std::filesystem::path copy = table_file;
  copy += ".upg";
  try {
    copy_file(fs, table_file, copy);
    store::table_options quiet = options;
    quiet.auto_flush = false;
    // Local to the try, so the table object is destroyed before the rename below or the remove in
    // the handler.
    store::table t = store::table::open(fs, copy, quiet);
    work(t);
    t.flush();
    t.sync();
  } catch (...) {
    // The table itself was not touched; the half-done copy goes.
    try {
      // A failed removal is swallowed so that the rethrow below passes on the original error.
      fs.remove(copy);
    } catch (...) {
    }
    throw;
  }
  fs.rename(copy, table_file);
  // Makes the rename itself last through a power loss.
  fs.sync_dir(table_file.parent_path());
}

}  // namespace balnex
