// code_check: whether a code typed for the record being edited is held by
// another record of the table, as the services form ("TTT") and the
// dispensing places form ("Kód") check it when the code box is left.
//
// Called with the form's main pointer while a record is being added or
// changed; the box's value has not been stored yet, so the edited record
// still holds its old code (or none). Qt-free.
#pragma once

#include <string_view>

#include "store/cursor/cursor.h"

namespace balnex::masterdata {

// True when a visible record other than the current one has exactly
// `code` (trailing blanks ignored) in `field`, looked up in the order of
// `tag`. The pointer ends on the record it started on, in the order of
// `tag`; the caller sets the order it browses in. An empty code is held
// by nobody.
[[nodiscard]] bool code_held_by_other(store::cursor& pointer, std::string_view tag,
                                      std::string_view field, std::string_view code);

// Dispensing places are numbered 3000 to 3999.
[[nodiscard]] bool forghely_code_in_range(std::string_view code);

inline constexpr std::string_view existing_ttt_text = "Létező TTT kód!";
inline constexpr std::string_view existing_forghely_text = "Létező azonosító!";

}  // namespace balnex::masterdata
