// title_repricing: every line of a prescription priced again after its
// legal title changed (the legal-title box left, after its public-care
// rule). Each line's value, support and patient payment start from 0 and
// its VAT class from blank; every occasion of the line that has a date is
// priced (tbszamol) and added to them, taken negative when the line's
// settled count is negative (a reversal). Undated rows keep zero amounts;
// the header totals follow at Save (summaft). Qt-free.
#pragma once

#include <cstdint>
#include <string_view>

#include "prescriptions/rx_tables.h"
#include "routines/date.h"

namespace balnex::prescriptions {

struct repricing_count {
  int lines = 0;
  int priced = 0;    // dated occasions priced
  int unpriced = 0;  // dated occasions whose service is no longer in the catalogue
};

repricing_count reprice_after_title_change(const rx_tables& t, std::string_view sorszam, int jog,
                                           Date bdat);

// The whole leave of the legal-title box of header record `forg_recno`:
// the public-care box is enabled for title 3 only, and any other title
// clears forg.kgyszam; then every line is re-priced under `jog`, with the
// redemption date `bdat` of the form.
struct title_box_left {
  bool public_care_enabled = false;
  repricing_count repriced;
};
title_box_left leave_title_box(const rx_tables& t, std::uint32_t forg_recno, int jog, Date bdat);

}  // namespace balnex::prescriptions
