// header_checks: the leave checks of the prescription header's boxes not
// covered by their own files (identifier.h, stamp.h, specialist.h,
// redemption.h), and the rules that enable boxes by the value of another.
//
// Each check takes the box's value (and the values it depends on) and
// answers a leave_verdict; a check that also changes the value answers the
// value to store. The texts, icons and titles are the ones the user sees.
// Qt-free.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "prescriptions/leave_verdict.h"
#include "routines/date.h"

namespace balnex::prescriptions {

inline constexpr std::string_view wrong_record_date_text = "Hibás / üres elszámolási dátum !";
inline constexpr std::string_view period_start_text = "Elszámolási időszak kezdete :";
inline constexpr std::string_view wrong_characters_text = "Hibás karaktersorozat!";
inline constexpr std::string_view wrong_antsz_text = "Hibás ÁNTSZ szám!";
inline constexpr std::string_view wrong_taj_text = "Hibás TAJ szám!";
inline constexpr std::string_view wrong_bno_text = "Hibás BNO kód!";
inline constexpr std::string_view unknown_bno_text = "A megadott BNO nem érvényes a BNO törzsben!";
inline constexpr std::string_view only_i_n_text = "A mező tartalma csak I, N lehet!";
inline constexpr std::string_view domestic_country = "348";
inline constexpr std::string_view empty_bno = "00000";

// Record date ("Dátum"): later than the last closed settlement date
// ceg.tbzar; an empty date fails. Warns (exclamation icon, title "Hiba")
// with the first day of the open period; the form then sets datumhiba.
leave_verdict record_date_leave(Date datum, Date tbzar);

// Legal title: the public-care number box is enabled for title 3 only;
// leaving the title box with another title clears forg.kgyszam. Then every
// line is re-priced (title_repricing.h).
[[nodiscard]] bool public_care_box_enabled(int jog);

// Public-care number: empty or digits only; blocks with "Hibás
// karaktersorozat!" (stop icon, title "Hiba").
leave_verdict public_care_leave(std::string_view kgyszam);

// ÁNTSZ identifier: the whole nine-character field letters or digits
// (OEP_ALFANUM, so a shorter value, padded with blanks, fails); warns
// (exclamation icon, title "Hiba").
leave_verdict antsz_leave(std::string_view antsz);

// A country is domestic when empty or "348".
[[nodiscard]] bool is_domestic(std::string_view orszag);
// The form-type box is enabled for a foreign country only; a domestic one
// clears forg.nyomtip.
[[nodiscard]] bool form_type_box_enabled(std::string_view orszag);

// TAJ: for a domestic patient TAJELL of the trimmed number (empty passes);
// a foreign patient's number is not checked. Blocks with "Hibás TAJ
// szám!" (exclamation icon, empty title).
leave_verdict taj_leave(std::string_view taj, std::string_view orszag);

// Whether a character may be typed into the BNO box: unaccented letters
// and digits (the window lets the editing keys through itself). Letters
// are stored in capitals.
[[nodiscard]] bool bno_character_accepted(char32_t c);

// The diagnosis catalogue, when the installation has one (vanbno): true
// when it holds the code (BNOPAROS).
using bno_catalogue = std::function<bool(std::string_view code)>;

struct bno_left {
  std::string bno;  // what the box stores
  leave_verdict result;
};
// BNO: without a correction type it must pass ALFANUM (not empty, capitals
// and digits only) or it blocks ("Hibás BNO kód!", exclamation icon, title
// "Hiba"). After that check an empty BNO becomes "00000" (only a
// correction gets this far with one); any other is looked up in the
// catalogue when there is one (an empty function: none), and a code it
// does not hold warns ("A megadott BNO nem érvényes a BNO törzsben!").
bno_left bno_leave(std::string_view bno, std::string_view korr, const bno_catalogue& catalogue);

// Substitutable ("Helyettesíthető"): empty, "I" or "N"; blocks otherwise
// (exclamation icon, title "Hiba").
leave_verdict substitutable_leave(std::string_view hely);

}  // namespace balnex::prescriptions
