/*
 * Keeps finding a fault apart from showing it: first_settings_faults() only builds a list, and
 * report_first_settings_faults() shows it through the message box passed in.
 */
#include "masterdata/company/company_checks.h"

#include "routines/text_routines.h"

namespace balnex::masterdata {

// Case counts: "O " passes after trimming, "o" does not.
bool besor_allowed(std::string_view besor) {
  const std::string_view b = trim_both(besor);
  return b.empty() || b == "O" || b == "K" || b == "H";
}

std::optional<char> class_digit(std::string_view besor) {
  const std::string_view b = trim_both(besor);
  if (b == "O") return '1';
  if (b == "K") return '2';
  if (b == "H") return '3';
  return std::nullopt;
}

bool confirm_change(message_box& mb, std::string_view question) {
  // Any answer other than Yes counts as a refusal.
  return mb.show({.text = std::string(question),
                  .title = "FIGYELEM!",
                  .icon = mb_icon::exclamation,
                  .buttons = mb_buttons::yes_no,
                  .default_button = 2}) == mb_answer::yes;
}

Date earliest_tbzar() { return *Date::from_ymd(2004, 9, 30); }

std::vector<settings_fault> first_settings_faults(Date tbzar, Decimal tbsorsz) {
  std::vector<settings_fault> faults;
  // The limit itself is accepted: 2004.09.30 passes, 2004.09.29 does not. There is no early
  // return, so a bad date and a zero serial are both listed.
  if (tbzar.empty() || tbzar < earliest_tbzar())
    faults.push_back({settings_fault::box::tbzar, "Hibás utolsó TB elszámolás időszak!"});
  if (tbsorsz.is_zero())
    faults.push_back({settings_fault::box::tbsorsz, "Hibás utolsó TB sorszám!"});
  return faults;
}

bool report_first_settings_faults(message_box& mb, const std::vector<settings_fault>& faults) {
  for (const auto& f : faults) mb.show({.text = f.text, .title = "", .icon = mb_icon::stop});
  return faults.empty();
}

}  // namespace balnex::masterdata
