// line_number: the data viewer's "Sorszám megadás": the row a typed line
// number leads to. On a diskette in drive A: the numbers count over all
// volumes of the settlement, so volume lemdb + 1 holds the lines after
// lemdb × 3600; anywhere else they are the rows of the file. Qt-free.
#pragma once

#include <cstdint>
#include <optional>

namespace balnex::settlement::check {

// The row (from 1) of line `typed` in a file of `rows` rows; nullopt when
// the file does not hold that line.
std::optional<std::int64_t> row_of_line(std::int64_t typed, std::int64_t rows, bool diskette_a,
                                        int lemdb);

}  // namespace balnex::settlement::check
