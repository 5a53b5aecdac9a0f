// identifier: the prescription identifier ("Vény", forg.orvos): the "ö"
// rule, the check orvell with its check digit, the leave check of the
// identifier box, and the blank-prescription label bianko.
//
// Leaving the identifier box runs, in this order: identifier_leave (the
// "ö" rule and orvell); when it passes and the identifier is not empty,
// the look-up of an earlier prescription with it (identifier_lookup.h)
// and the stamp derivation (stamp.h); and in every case bianko. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "prescriptions/leave_verdict.h"

namespace balnex::prescriptions {

inline constexpr std::string_view wrong_identifier_text = "Hibás orvoskód!";
inline constexpr std::string_view blank_prescription_text = "Biankó vény";

// Every "ö" and "Ö" typed into the identifier becomes "0" (the two share
// a key with 0 on the Hungarian keyboard).
std::string o_umlaut_to_zero(std::string_view typed);

// orvell: an empty identifier passes. Otherwise, trimmed, it must be 18
// characters starting with "21" whose 18th character is the check digit:
// the sum over positions 1 to 17 of each character's digit value (0 for a
// non-digit) times 3 at odd and times 1 at even positions, modulo 10.
[[nodiscard]] bool orvell(std::string_view identifier);

// The check digit orvell expects after the first 17 characters.
char identifier_check_digit(std::string_view first17);

struct identifier_left {
  std::string identifier;  // as typed, after the "ö" rule: what the box stores
  leave_verdict result;    // blocks with "Hibás orvoskód!" when orvell fails
};
// In developer mode (j_fejl) the check is skipped.
identifier_left identifier_leave(std::string_view typed, bool developer_mode);

// bianko: a blank prescription has "4" or "5" as the 17th character of
// its identifier.
[[nodiscard]] bool is_blank_prescription(std::string_view identifier);
// The label's text: "Biankó vény" or "".
std::string bianko(std::string_view identifier);

}  // namespace balnex::prescriptions
