// report_row_source: where a report's rows come from.
//
// A table cursor, a work table or a plain vector of rows implements it; the
// report writer only asks for the number of rows and for cells by field
// index. Rows are read once, in order 0, 1, 2 ..., every cell a row needs
// before the next row, so a cursor may walk its table forward as it goes.
// Plain C++, no Qt.
#pragma once

#include <cstddef>

#include "shell/report/report_value.h"

namespace balnex {

// How the writer prints a row that the source marks: total rows that the
// caller computed itself (as the prescription list does) come out bold.
enum class row_style { normal, bold };

class report_row_source {
 public:
  virtual ~report_row_source() = default;
  virtual std::size_t row_count() = 0;
  // The value of field `field` of row `row`. REQUIRES: row < row_count().
  // A field the source does not have is an error of the layout: throw
  // std::out_of_range.
  virtual report_value cell(std::size_t row, std::size_t field) = 0;
  virtual row_style style(std::size_t /*row*/) { return row_style::normal; }
};

}  // namespace balnex
