// service_search: where the service lookup starts when a screen hands it
// the text the user typed (a code or the beginning of a name), and where
// its search box moves the list.
//
// Works on the caller's services pointer (tags "cikk" and "cikknev"), as
// the callers read the chosen service from their own table afterwards.
// Name searches ignore letter case and follow Hungarian alphabetical
// order, as the name tag does. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "store/cursor/cursor.h"

namespace balnex::masterdata {

inline constexpr std::string_view code_tag = "cikk";
inline constexpr std::string_view name_tag = "cikknev";

// A text is a code when, trimmed, it is nine digits.
[[nodiscard]] bool is_service_code(std::string_view text);

struct search_start {
  // The text was a code and a service has exactly that code: the lookup
  // answers it at once without showing its list.
  bool answer_at_once = false;
  std::string code;  // the code to answer when answer_at_once
};

// Positions the pointer for a lookup opened with `text`:
//  - a code: code order, the first code equal to or after it;
//  - a name without a blank: name order, the first name at or after it;
//  - a name with a blank: name order, the first name at or after its first
//    word; when that name has a blank itself, its own first word is joined
//    with a blank and the rest of the text and sought again, so a first
//    word typed short is completed from the catalogue;
//  - an empty text: nothing moves.
// Past the last entry the pointer is at the end of the table.
search_start position_lookup(store::cursor& pointer, std::string_view text);

// Puts the pointer (in code order) on the record whose code is exactly
// `code`; false when there is none. The store's seek matches a beginning,
// so longer codes that begin with `code` are passed over.
[[nodiscard]] bool seek_exact_code(store::cursor& pointer, const std::string& code);

// The search box: the first entry at or after the text in the pointer's
// current order. An empty text, or a pointer without an order, leaves the
// pointer where it is.
void seek_in_current_order(store::cursor& pointer, std::string_view text);

}  // namespace balnex::masterdata
