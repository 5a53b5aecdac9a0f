// forglist_filters: what the prescription list ("Nyomtatás", forglist)
// selects by, with the values its boxes start with, and the check of its
// TAJ box. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "routines/date.h"
#include "routines/message_box.h"

namespace balnex::reports {

struct forglist_filters {
  // Each filter that is set adds a condition; an empty one adds none.
  Date from, to;         // forg.datum, both ends included
  std::string forghely;  // the dispensing place's code
  int jog = 0;           // the legal title, 1 to 6
  std::string bno;
  // The service box's text, and the code the service lookup answered for
  // it. Whenever the box is not empty, items must have that code, so a
  // name left without a code (Esc in the lookup) selects nothing.
  std::string service_text, cikk;
  std::string afa;  // the VAT class as xafa writes it ("TAM", " 27")
  std::string taj;
  bool corrections_only = false;  // prescriptions with a correction code
  bool totals_only = true;        // print the totals without the items
};

// The start values: the month in which the next settlement period begins
// (the one that holds the day after ceg.tbzar), every other filter empty,
// totals only. Without a closing date the dates stay empty.
forglist_filters forglist_start_filters(Date tbzar);

// The TAJ box. Nine characters (blanks around not counted) must pass the
// check digit (TAJELL); any other text that is not empty is a patient
// insured abroad, accepted after a warning.
enum class taj_entry { accepted, refused, foreign };
taj_entry check_forglist_taj(std::string_view taj);

// Shows what check_forglist_taj asks for ("Hibás TAJ szám!", or
// "Külföldi biztosított ??" titled "Kérem ellenőrizze !") and answers
// whether the value may stay.
[[nodiscard]] bool forglist_taj_leave(message_box& mb, std::string_view taj);

inline constexpr std::string_view forglist_nothing_text =
    "A megadott paraméterek alapján nem készíthető kimutatás !";

}  // namespace balnex::reports
