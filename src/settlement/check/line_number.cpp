#include "settlement/check/line_number.h"

#include "settlement/fund_file_format.h"

namespace balnex::settlement::check {

std::optional<std::int64_t> row_of_line(std::int64_t typed, std::int64_t rows, bool diskette_a,
                                        int lemdb) {
  const std::int64_t before =
      diskette_a ? std::int64_t{lemdb} * static_cast<std::int64_t>(records_per_diskette) : 0;
  if (typed <= before || typed > rows + before) return std::nullopt;
  return typed - before;
}

}  // namespace balnex::settlement::check
