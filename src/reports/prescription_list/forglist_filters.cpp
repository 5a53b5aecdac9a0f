/*
 * Works out the period the list starts with and judges the text of its TAJ box. The verdict comes
 * from one function and the message from another, so the rule can be used without showing
 * anything.
 */
#include "reports/prescription_list/forglist_filters.h"

#include "routines/calendar_routines.h"
#include "routines/taj.h"
#include "routines/text_routines.h"
#include "routines/codepage.h"

namespace balnex::reports {

forglist_filters forglist_start_filters(Date tbzar) {
  forglist_filters f;
  if (!tbzar.empty()) {
    // The day after decides the month: closing on 31 January gives 1 to the last of February,
    // closing on 15 January gives all of January.
    const Date next = tbzar.add_days(1);
    f.from = bom(next);
    f.to = eom(next);
  }
  return f;
}

taj_entry check_forglist_taj(std::string_view taj) {
  const std::string_view trimmed = trim_both(taj);
  if (trimmed.empty()) return taj_entry::accepted;
  if (utf8_length(trimmed) == 9) return TAJELL(trimmed) ? taj_entry::accepted : taj_entry::refused;
  return taj_entry::foreign;
}

bool forglist_taj_leave(message_box& mb, std::string_view taj) {
  switch (check_forglist_taj(taj)) {
    case taj_entry::accepted:
      return true;
    case taj_entry::refused:
      mb.show({"Hibás TAJ szám!", "", mb_icon::exclamation, mb_buttons::ok, 1});
      return false;
    case taj_entry::foreign:
      mb.show({"Külföldi biztosított ??", "Kérem ellenőrizze !", mb_icon::exclamation,
               mb_buttons::ok, 1});
      return true;
  }
  return true;
}

}  // namespace balnex::reports
