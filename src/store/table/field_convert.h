// field_convert: one field's value carried into a field of another table,
// converted by type and code page. Used by table::append_from.
//
// Same type and width: the bytes (text re-coded when the code pages
// differ). Numbers into numbers are re-formatted for the target's width
// and decimals (asterisks when they do not fit); text, numbers, dates and
// logicals into text give their text; text into a number, date or logical
// is read as one. Memo fields and anything else leave the target empty.
#pragma once

#include <span>

#include "store/table/record_view.h"
#include "store/table/table_format.h"

namespace balnex::store {

// `out` holds the target field's bytes, already empty.
void convert_field(const record_view& source, std::size_t source_field, const table_layout& target,
                   std::size_t target_field, std::span<char> out);

}  // namespace balnex::store
