/*
 * Reads the kind of a fund file and its period label from the file name alone, and compares paths
 * to tell whether the file lies on the diskette in drive A:.
 */
#include "settlement/check/file_choice.h"

#include <algorithm>

#include "routines/utf8.h"

namespace balnex::settlement::check {

namespace fs = std::filesystem;

std::optional<fund_file_kind> fund_file_kind_of(const fs::path& path) {
  std::string start = path.filename().string().substr(0, 3);
  std::transform(start.begin(), start.end(), start.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
  if (start == "FEJ") return fund_file_kind::header;
  if (start == "FRG") return fund_file_kind::data;
  return std::nullopt;
}

std::string period_label(const fs::path& path) {
  const std::string name = path.filename().string();
  return std::string(utf8_substr(name, 3, 2)) + ". hónap / " + std::string(utf8_substr(name, 5, 1)) +
         ".dekád";
}

bool on_diskette_a(platform::drives& drives, const fs::path& path) {
  if (drives.kind('A') != platform::drive_kind::removable) return false;
  const std::optional<fs::path> root = drives.root('A');
  if (!root) return false;
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(path, ec);
  const fs::path base = fs::weakly_canonical(*root, ec);
  if (ec) return false;
  // Paths are compared part by part, not as text, so a root /mnt/a does not match /mnt/a2/x. The
  // file is under the root when the whole of base was matched.
  const auto [end, _] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  return end == base.end();
}

}  // namespace balnex::settlement::check
