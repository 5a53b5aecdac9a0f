#include "store/index/index_path.h"

#include <algorithm>
#include <string>
#include <vector>

namespace balnex::store {

std::vector<std::filesystem::path> index_path_candidates(const std::filesystem::path& table_path) {
  const std::string ext = table_path.extension().string();  // ".dbf", ".DBF", "" ...
  std::string same = ".cdx";
  bool any_upper = false;
  for (std::size_t i = 1; i < ext.size() && i < same.size(); ++i) {
    if (ext[i] >= 'A' && ext[i] <= 'Z') {
      same[i] = static_cast<char>(same[i] - 'a' + 'A');
      any_upper = true;
    }
  }
  std::vector<std::filesystem::path> out;
  auto add = [&](const std::string& e) {
    std::filesystem::path p = table_path;
    p.replace_extension(e);
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  add(same);
  add(any_upper ? ".cdx" : ".CDX");
  add(any_upper ? ".CDX" : ".cdx");
  return out;
}

std::filesystem::path index_path_for(vfs& fs, const std::filesystem::path& table_path) {
  const auto candidates = index_path_candidates(table_path);
  for (const auto& p : candidates)
    if (fs.exists(p)) return p;
  return candidates.front();
}

}  // namespace balnex::store
