/*
 * Remembers the alias of each area it opens and closes them from the back of that list.
 */
#include "masterdata/swap/held_areas.h"

#include <exception>

namespace balnex::masterdata {

store::work_area& held_areas::open(const std::filesystem::path& table, const std::string& alias,
                                   const std::string& tag) {
  store::work_area& a = areas_.open({table.string(), alias, tag, store::share_mode::exclusive});
  // Recorded only after the open succeeded, so a throwing open leaves nothing to close.
  opened_.push_back(alias);
  return a;
}

void held_areas::close() {
  std::exception_ptr first;
  while (!opened_.empty()) {
    const std::string alias = opened_.back();
    // Taken off before the close, so a failing area is not tried again and the loop ends.
    opened_.pop_back();
    try {
      areas_.close(alias);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void held_areas::drop() noexcept {
  try {
    close();
  } catch (...) {
    // Nothing was written through them; the areas are gone regardless.
  }
}

}  // namespace balnex::masterdata
