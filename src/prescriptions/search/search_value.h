// search_value: the four orders of the prescription search `forgker` and
// what its search box seeks in each.
//
// Each order is a tag of forg, so sorting the list is a change of the
// pointer's index order, never a sort of the rows. Leaving the search box
// puts the pointer on the first prescription whose key in the active
// order equals or follows the searched value, or past the last one when
// none follows:
//   serial      the number typed, as six characters right-aligned ("42"
//               finds serial 42, or the next higher one);
//   date        the trimmed text read as year.month.day; a text that is no
//               date seeks the empty date, which finds the first;
//   identifier  the trimmed text: a leading part finds the first
//   TAJ         identifier (TAJ) that begins with it, or the next one.
// Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "store/cursor/cursor.h"

namespace balnex::prescriptions {

enum class search_order { serial, date, identifier, taj };

// The tag of the order: sorszam, datum, orvos, taj.
std::string_view tag_of(search_order order);

// Positions `forg` (ordered by tag_of(order)) as described above; true
// when it stands on a prescription.
bool seek_search_value(store::cursor& forg, search_order order, std::string_view typed);

}  // namespace balnex::prescriptions
