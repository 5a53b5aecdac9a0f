// What the treatment statement counts: the occasions given in a range,
// grouped by service within a day, by day, by month and overall.
#include "reports/statements/tlist.h"

#include <gtest/gtest.h>

#include "statement_fixture.h"

namespace balnex::reports {
namespace {

using testing::amount;
using testing::ymd;

constexpr const char* bath = "211111120";
constexpr const char* mud = "211121140";

// "mark|kdat|cikk|name|count|sum" of each row.
std::vector<std::string> described(const std::vector<tkimutat_row>& lista) {
  // Each row becomes one line of text, so a failed comparison prints readable rows. Sums are
  // written with two decimals, which makes a spacer come out as ||||0|0.00.
  std::vector<std::string> out;
  for (const tkimutat_row& r : lista)
    out.push_back(r.mark + "|" + r.kdat + "|" + r.cikk + "|" + r.cikknev + "|" +
                  std::to_string(r.ksor) + "|" + r.terit.to_file(2));
  return out;
}

// Knows only one of the two services, so the other shows that a code without a name still gets its
// row.
std::string name_of(const std::string& cikk) { return cikk == bath ? "Kádfürdő" : ""; }

class Tlist : public ::testing::Test {
 protected:
  // Runs both steps of the count: collect_tlist picks and groups the occasions of the range, then
  // build_tkimutat_lista turns the groups into rows with names and totals. An empty cikk stands
  // for every service.
  std::vector<tkimutat_row> lista(Date from, Date to, std::string cikk = {}) {
    const std::vector<tlist_group> groups = collect_tlist(f.open("forgdat"), {from, to, cikk});
    return build_tkimutat_lista(groups, name_of);
  }

  testing::statement_fixture f;
};

TEST_F(Tlist, ADayGivesItsServiceRowsThenTheDayTheMonthAndTheWhole) {
  const Date day = ymd(2024, 10, 25);
  // The mud occasion comes first, yet the bath row must lead, as services are ordered by code
  // within the day. The two bath occasions give 1270 / 1.27 = 1000 and, marked TAM, the full 750,
  // hence a count of 2 and 1750.00.
  f.add({{.serial = 1,
          .datum = day,
          .occasions = {{mud, 1, day, amount("1270")},
                        {bath, 1, day, amount("1270")},
                        {bath, 2, day, amount("750"), "TAM"},
                        {bath, 3, day.add_days(1), amount("1")},  // outside the range
                        {bath, 4, Date{}, amount("0")}}},         // not given
         {.serial = 2,
          .datum = day,
          .occasions = {{bath, 1, day, amount("1"), " 27", true}}}});  // deleted
  EXPECT_EQ(described(lista(day, day)), (std::vector<std::string>{
                                            "KC|2024.10.25|211111120|Kádfürdő|2|1750.00",
                                            "KC|2024.10.25|211121140||1|1000.00",
                                            "KN|2024.10.25|||3|2750.00",
                                            "||||0|0.00",
                                            "KH|2024.10|||3|2750.00",
                                            "||||0|0.00",
                                            "KS||||3|2750.00",
                                        }));
}

TEST_F(Tlist, ARangeOverTheTurnOfAMonthGivesAMonthRowForEachMonth) {
  // The occasions are out of date order on purpose. The record's own date, 30 January, lies before
  // the range and yet they count, since only the date of the occasion matters.
  f.add({{.serial = 1,
          .datum = ymd(2024, 1, 30),
          .occasions = {{bath, 2, ymd(2024, 2, 1), amount("127")},
                        {bath, 1, ymd(2024, 1, 31), amount("254")},
                        {mud, 1, ymd(2024, 2, 1), amount("127")}}}});
  // Day and month totals start afresh while the overall one runs on: 200.00 for January, 100.00 +
  // 100.00 for February, 400.00 in all. Each month row has a spacer before and after it, and the
  // list ends with the overall row.
  EXPECT_EQ(described(lista(ymd(2024, 1, 31), ymd(2024, 2, 1))),
            (std::vector<std::string>{
                "KC|2024.01.31|211111120|Kádfürdő|1|200.00",
                "KN|2024.01.31|||1|200.00",
                "||||0|0.00",
                "KH|2024.01|||1|200.00",
                "||||0|0.00",
                "KC|2024.02.01|211111120|Kádfürdő|1|100.00",
                "KC|2024.02.01|211121140||1|100.00",
                "KN|2024.02.01|||2|200.00",
                "||||0|0.00",
                "KH|2024.02|||2|200.00",
                "||||0|0.00",
                "KS||||3|400.00",
            }));
  // January held only the other service, so it leaves no day row, month row or spacer behind.
  EXPECT_EQ(described(lista(ymd(2024, 1, 31), ymd(2024, 2, 1), mud)),
            (std::vector<std::string>{"KC|2024.02.01|211121140||1|100.00",
                                      "KN|2024.02.01|||1|100.00", "||||0|0.00",
                                      "KH|2024.02|||1|100.00", "||||0|0.00",
                                      "KS||||1|100.00"}))
      << "one service chosen";
}

TEST_F(Tlist, NothingInTheRangeGivesNoRow) {
  f.add({{.serial = 1, .datum = ymd(2024, 1, 30), .occasions = {{bath, 1, ymd(2024, 1, 31), amount("1")}}}});
  // With nothing found even the overall row is left out, so an empty list is the sign that there
  // is nothing to report.
  EXPECT_TRUE(lista(ymd(2024, 2, 1), ymd(2024, 2, 29)).empty());
  // The range does hold an occasion, but of the other service.
  EXPECT_TRUE(lista(ymd(2024, 1, 1), ymd(2024, 1, 31), mud).empty());
  EXPECT_TRUE(lista(ymd(2024, 1, 31), Date{}).empty()) << "an empty end ends before every date";
}

}  // namespace
}  // namespace balnex::reports
