// Calendar arithmetic and the Hungarian names of months, weekdays and
// public holidays, for forms, reports and the calendar picker.
//
// Every routine gives "" or the empty date for the empty date, never an
// exception. Names are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "routines/date.h"

namespace balnex {

// "január" ... "december"; "" for the empty date.
std::string H_CMONTH(Date d);
// "Hétfő" ... "Vasárnap"; "" for the empty date. CDOW_H is the same.
std::string H_CDOW(Date d);
std::string CDOW_H(Date d);
// "( 1.) Január" ... "(12.) December" for the calendar's month list.
std::string c_monthh(Date d);
// The public holiday on the date ("Újév", "Karácsony", ...) or "".
std::string holi(Date d);

// Last day of the month (February by the Gregorian leap-year rule); eom is
// the same routine.
Date EOM(Date d);
Date eom(Date d);
Date bom(Date d);  // first day of the month
Date boy(Date d);  // 1 January of the year
Date eoy(Date d);  // 31 December of the year
Date bow(Date d);  // the Monday of the week (the date itself on a Monday)
Date eow(Date d);  // the Sunday of the week; throws std::out_of_range past 9999.12.31

// The date named by eight digits yyyymmdd; an impossible date or any other
// text gives the empty date.
Date STOD(std::string_view yyyymmdd);

}  // namespace balnex
