#include "masterdata/swap/prepared_index.h"

#include "store/index/index_path.h"

namespace balnex::masterdata {

std::vector<store::tag_def> tags_of(const store::tagged_table& table) {
  std::vector<store::tag_def> tags;
  for (std::size_t i = 0; i < table.tag_count(); ++i) tags.push_back(table.tag(i));
  return tags;
}

void build_prepared_index(store::vfs& fs, const std::filesystem::path& prepared,
                          const std::vector<store::tag_def>& tags) {
  // Never taken over from an earlier attempt.
  for (const auto& p : store::index_path_candidates(prepared)) fs.remove(p);
  // Opening a table whose index is missing builds it.
  store::tagged_table opened(fs, prepared, tags);
  opened.sync();
}

}  // namespace balnex::masterdata
