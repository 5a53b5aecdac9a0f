// tlist: what the treatment statement (tkimutat) counts: the occasions
// given in a date range, of one service or of every service, with their
// net fund support, grouped by service within a day, by day, by month and
// overall, and the rows of the sheet made from the groups (lista).
//
// forgdat has no tag in date order, so the occasions are read once in
// stored order and counted straight into their service-within-a-day
// groups; the groups (a few per day) are then put in order of the date's
// text and the service code. Every later group (day, month, all) is made
// of whole groups, so nothing needs the single occasions again. Records
// marked deleted take no part. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/index/tagged_table.h"

namespace balnex::reports {

struct tkimutat_request {
  Date from, to;     // treatment dates, both ends included
  std::string cikk;  // the service chosen; "" for every service
};

// The occasions of one service on one day.
struct tlist_group {
  Date kdat;
  std::string cikk;  // trailing blanks removed
  std::int64_t count = 0;
  Decimal terit;  // the sum of their net support
};

// The groups of the occasions of forgdat dated within the range (an
// occasion without a date was not given and is never counted), of the
// chosen service when there is one, in order of date and service code.
// Throws std::runtime_error naming the record when a stored date or
// number of a counted occasion cannot be read.
std::vector<tlist_group> collect_tlist(store::tagged_table& forgdat, const tkimutat_request& r);

// A row of the sheet. `mark` says what the row totals: "KC" a service on a
// day, "KN" a day, "KH" a month, "KS" the whole range; "" is an empty row.
struct tkimutat_row {
  std::string mark;
  std::string kdat;  // "2024.10.25"; "2024.10" in a month row; "" otherwise
  std::string cikk, cikknev;  // in service rows
  std::int64_t ksor = 0;      // the count
  Decimal terit;
};

// lista from the groups: each group's "KC" row; after a day's last group
// its "KN" row and an empty row; after a month's last group its "KH" row
// and an empty row; at the end the "KS" row. `name_of` gives a service
// code's name ("" when the service is not known). No groups, no rows.
std::vector<tkimutat_row> build_tkimutat_lista(
    const std::vector<tlist_group>& groups,
    const std::function<std::string(const std::string& cikk)>& name_of);

}  // namespace balnex::reports
