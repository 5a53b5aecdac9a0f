// report_pagination: which lines go on which page.
//
// The renderer measures every line (device units) and the room the page
// body has; this splits the lines into pages. A line marked keep-with-next
// (a group head) moves to the next page rather than end a page, together
// with a run of such lines before the line they introduce. Every page
// takes at least one line, so a line taller than the body still prints and
// the split always ends. No lines still make one (empty) page. Plain C++.
#pragma once

#include <cstddef>
#include <vector>

namespace balnex {

struct page_range {
  std::size_t first = 0;  // lines [first, last)
  std::size_t last = 0;
};

// REQUIRES: heights.size() == keep_with_next.size().
std::vector<page_range> paginate(const std::vector<double>& heights,
                                 const std::vector<bool>& keep_with_next, double capacity);

}  // namespace balnex
