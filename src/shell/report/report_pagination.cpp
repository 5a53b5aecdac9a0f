#include "shell/report/report_pagination.h"

namespace balnex {

std::vector<page_range> paginate(const std::vector<double>& heights,
                                 const std::vector<bool>& keep_with_next, double capacity) {
  std::vector<page_range> pages;
  page_range page;
  double used = 0;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // The room line i needs: itself, and when it is kept with the next
    // line, every line up to and including the first one that is not.
    double needed = heights[i];
    for (std::size_t j = i; j + 1 < heights.size() && keep_with_next[j]; ++j) {
      needed += heights[j + 1];
    }
    const bool page_empty = page.last == page.first;
    if (!page_empty && used + needed > capacity) {
      pages.push_back(page);
      page = {i, i};
      used = 0;
    }
    page.last = i + 1;
    used += heights[i];
  }
  pages.push_back(page);
  return pages;
}

}  // namespace balnex
