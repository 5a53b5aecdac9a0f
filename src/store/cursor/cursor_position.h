// cursor_position: where a cursor's current record stands in its order,
// as a fraction from 0 (the first record) to 1 (the last), and the way
// back: a record about a fraction into the order.
//
// For the scroll bars of grids over large tables, which must not walk or
// count the records. In a tag's order the place is estimated from the key:
// the bytes after the part that the first and the last key share are read
// as a number between theirs, so the estimate grows as the key grows but
// is only as even as the keys are spread. In record-number order it is
// the record number's share of the table. Each costs a few index
// descents; deleted records and the filter are not counted.
#pragma once

#include "store/cursor/cursor.h"

namespace balnex::store {

// 0 on the first record, 1 on the last; 1 at eof, 0 on an empty table.
[[nodiscard]] double estimated_position(cursor& c);

// Puts the cursor on a visible record about `fraction` (clamped to 0..1)
// into its order, at or after the estimated place when one is visible
// there, else the last visible record. False (and eof) on a table without
// a visible record.
bool go_near(cursor& c, double fraction);

}  // namespace balnex::store
