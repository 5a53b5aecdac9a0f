/*
 * Judges the values of prescription header boxes as the user leaves them, and tells which boxes
 * another value enables. Each check is a function of its arguments alone and answers pass, warn or
 * block, with the message inside the verdict. is_domestic is the shared rule behind both the TAJ
 * check and the form-type box.
 */
#include "prescriptions/header_checks.h"

#include "routines/taj.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {

leave_verdict record_date_leave(Date datum, Date tbzar) {
  // The closing date itself still belongs to the closed period, hence the strict comparison: with
  // tbzar on 31 March, that day warns and the message names 1 April.
  if (!datum.empty() && datum > tbzar) return leave_verdict::pass();
  const std::string text = std::string(wrong_record_date_text) + "\n" +
                           std::string(period_start_text) + tbzar.add_days(1).to_text();
  return leave_verdict::warn(exclamation(text, "Hiba"));
}

bool public_care_box_enabled(int jog) { return jog == 3; }

leave_verdict public_care_leave(std::string_view kgyszam) {
  if (!NEMSZAM(kgyszam)) return leave_verdict::pass();
  return leave_verdict::block(stop_message(wrong_characters_text, "Hiba"));
}

leave_verdict antsz_leave(std::string_view antsz) {
  std::string field(antsz);
  // The padding makes a short value fail: eight digits become nine characters with a blank at the
  // end, which OEP_ALFANUM refuses. A longer value is left as it is.
  if (field.size() < 9) field.append(9 - field.size(), ' ');
  if (OEP_ALFANUM(field)) return leave_verdict::pass();
  return leave_verdict::warn(exclamation(wrong_antsz_text, "Hiba"));
}

bool is_domestic(std::string_view orszag) {
  const std::string_view c = trim_both(orszag);
  return c.empty() || c == domestic_country;
}

bool form_type_box_enabled(std::string_view orszag) { return !is_domestic(orszag); }

leave_verdict taj_leave(std::string_view taj, std::string_view orszag) {
  if (!is_domestic(orszag) || TAJELL(trim_both(taj))) return leave_verdict::pass();
  return leave_verdict::block(exclamation(wrong_taj_text));
}

bool bno_character_accepted(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

bno_left bno_leave(std::string_view bno, std::string_view korr, const bno_catalogue& catalogue) {
  bno_left left{std::string(trim_right(bno)), leave_verdict::pass()};
  // With a correction type the form of the code is not tested, so a badly formed one goes on to
  // the catalogue, where it can at most warn.
  if (trim_both(korr).empty() && !ALFANUM(left.bno)) {
    left.result = leave_verdict::block(exclamation(wrong_bno_text, "Hiba"));
    return left;
  }
  // The filled-in "00000" is not looked up, so it passes whether or not the catalogue holds it.
  if (trim_both(left.bno).empty())
    left.bno = std::string(empty_bno);
  else if (catalogue && !catalogue(left.bno))
    left.result = leave_verdict::warn(exclamation(unknown_bno_text, "Hiba"));
  return left;
}

leave_verdict substitutable_leave(std::string_view hely) {
  const std::string_view h = trim_both(hely);
  if (h.empty() || h == "I" || h == "N") return leave_verdict::pass();
  return leave_verdict::block(exclamation(only_i_n_text, "Hiba"));
}

}  // namespace balnex::prescriptions
