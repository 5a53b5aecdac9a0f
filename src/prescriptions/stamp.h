// stamp: the prescribing doctor's stamp (forg.pecset) as it follows from
// the prescription identifier, its normalisation when the stamp box is
// left, and the masks of the stamp and specialist's stamp boxes.
//
// A stamp is the doctor's stamp number, 5 or 6 digits as pecslen of the
// identifier says (routines/text_routines.h), followed by a two-digit
// suffix; the slash the box shows between them is not stored. Qt-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "prescriptions/leave_verdict.h"

namespace balnex::prescriptions {

inline constexpr std::string_view wrong_stamp_text = "Hibás pecsét!";

// What leaving the identifier box makes of the stamp.
struct derived_stamp {
  int length = 5;      // pecslen of the identifier
  std::string stamp;   // the stamp number from the identifier + "00"
  std::string eorvos;  // the stamp number alone, remembered by the form
};
// Length 5: characters 6 to 10 of the identifier; length 6: characters 6
// to 11. nullopt for an empty identifier: a typed stamp then stays.
std::optional<derived_stamp> derive_stamp(std::string_view identifier);

// The stamp box: "99999/99" taking 8 characters, or "999999/99" taking 9.
struct stamp_box_shape {
  std::string mask;
  int max_length = 8;
};
stamp_box_shape stamp_box(int stamp_length);

struct stamp_left {
  std::string stamp;  // what the box stores
  leave_verdict result;
};
// Leaving the stamp box: the text without the mask's slash, trimmed, and
// for stamp length L: L characters get "00" appended; L + 1 characters
// become the first L, a "0" and the last one (a one-digit suffix); L + 2
// stay. Any other length warns "Hibás pecsét!" and keeps the trimmed text.
stamp_left stamp_leave(std::string_view typed, int stamp_length);

// The specialist's stamp box takes as many digits as the doctor's stamp:
// "99999" or "999999".
std::string specialist_stamp_mask(std::string_view identifier);

}  // namespace balnex::prescriptions
