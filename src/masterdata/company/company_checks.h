// company_checks: the rules of the company forms' boxes, without windows:
// the classification letter, the first-use settings check, and the
// confirmation asked before the settlement state is changed.
//
// The company form and the first-use settings form call these; the texts
// are the ones the user sees.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "routines/message_box.h"

namespace balnex::masterdata {

inline constexpr std::string_view besor_refused_text = "Csak üres, O, K, H";
inline constexpr std::string_view date_change_question = "Valóban módosítja ezt a dátumot?";
inline constexpr std::string_view number_change_question = "Valóban módosítja ezt a számot?";

// Blank, "O", "K" or "H" (after trimming; the box forces capitals).
bool besor_allowed(std::string_view besor);

// The seventh character of the services of the class: "O" national '1',
// "K" district '2', "H" local '3'; nullopt for a blank classification.
std::optional<char> class_digit(std::string_view besor);

// The warning question "FIGYELEM!" with Yes and No, No preselected.
// True when the user answers Yes.
bool confirm_change(message_box& mb, std::string_view question);

// A fault the first-use settings may not be left with, and the box it
// sends the focus to.
struct settings_fault {
  enum class box { tbzar, tbsorsz } where;
  std::string text;
};

// The earliest last-settlement date a code may start from.
Date earliest_tbzar();

// The faults, in the order they are shown: a last-settlement date before
// 2004.09.30 (the empty date too), then a serial of 0. Empty: the form may
// close.
std::vector<settings_fault> first_settings_faults(Date tbzar, Decimal tbsorsz);

// Shows each fault (stop icon) in order; true when there was none.
bool report_first_settings_faults(message_box& mb, const std::vector<settings_fault>& faults);

}  // namespace balnex::masterdata
