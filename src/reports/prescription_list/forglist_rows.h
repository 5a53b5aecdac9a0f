// forglist_rows: the rows of the prescription list: lista, one row per
// prescription item that the filters select (the prescription's fields and
// the item's), and slista, the total rows of the same structure appended
// after them. Qt-free.
#pragma once

#include <string>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::reports {

struct forglist_row {
  // The prescription (forg). sorszam_a is its serial, "*" in a total row.
  std::string sorszam_a;
  Date datum;
  std::string taj, orvos, forghely;
  int jog = 0;
  std::string bno, korr;
  // The item (forgtet). menny holds totals too; -1 in a total row marks a
  // heading or a blank separator, which carries no amounts.
  std::string cikk, cikknev;
  Decimal menny, ertek, terit, tbtam;
  std::string afa;

  bool is_total() const { return sorszam_a == "*"; }
  bool carries_amounts() const { return !(is_total() && menny == Decimal(-1)); }
};

}  // namespace balnex::reports
