/*
 * Finds the e-reporting client's table and removes its rows up to the closed year. Rows are first
 * marked by record number; only after that pass may the table be packed, depending on whether an
 * index file lies beside it.
 */
#include "maintenance/year_end/client_table.h"

#include <array>

#include "platform/case_insensitive_paths.h"
#include "platform/dos_path.h"
#include "settlement/e_report_handover.h"
#include "store/index/tagged_table.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

// Gives nullopt alike for a path that cannot be resolved, a name that is not found and something
// that is not a regular file, so callers have one case to handle.
std::optional<fs::path> existing(platform::drives& drives, std::string_view dos_path) {
  const auto path = platform::resolve_dos_path(drives, dos_path);
  if (!path) return std::nullopt;
  auto found = platform::find_existing(*path);
  if (!found || !fs::is_regular_file(*found)) return std::nullopt;
  return found;
}

}  // namespace

std::optional<fs::path> client_table_to_clean(platform::drives& drives) {
  if (!existing(drives, settlement::ejelent_program)) return std::nullopt;
  return existing(drives, settlement::ejelent_table);
}

bool has_foreign_index(const fs::path& table) {
  static constexpr std::array<const char*, 4> extensions = {".cdx", ".idx", ".mdx", ".ntx"};
  for (const char* ext : extensions) {
    fs::path index = table;
    // Swaps the extension rather than appending one: ejelent.dbf is looked up as ejelent.cdx, then
    // .idx and so on.
    index.replace_extension(ext);
    if (platform::find_existing(index)) return true;
  }
  return false;
}

client_cleaning clean_client_table(store::vfs& files, const fs::path& path, int year) {
  client_cleaning out;
  // Without expected tags the table leaves any index beside it alone.
  store::tagged_table t(files, path, {});
  const auto dat = t.find_field("dat");
  if (!dat) throw store::store_error(path.string() + ": has no date field dat");
  // Record numbers start at 1 and count deleted rows too. Marking moves no record, so the count
  // stays valid for the whole loop.
  const std::uint32_t count = t.record_count_with_deleted();
  for (std::uint32_t r = 1; r <= count; ++r) {
    const store::record_view v = t.record(r);
    if (v.deleted()) continue;
    const std::optional<Date> d = v.date(*dat);
    // With year 2024, a row of 2024-12-31 is marked because 2024 > 2024 is false, while 2025-01-01
    // is kept. A missing or empty date is marked as well.
    if (d && !d->empty() && d->year() > year) continue;
    t.delete_record(r);
    ++out.marked;
  }
  if (!has_foreign_index(path)) {
    t.pack();
    out.packed = true;
  }
  t.flush();
  t.sync();
  return out;
}

}  // namespace balnex::maintenance
