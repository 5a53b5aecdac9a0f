// What the statement of earlier treatments lists: the prescriptions of the
// period and their occasions up to the closing date, with their net
// support and the two totals.
#include "reports/statements/klista.h"

#include <gtest/gtest.h>

#include "statement_fixture.h"

namespace balnex::reports {
namespace {

using testing::amount;
using testing::occasion;
using testing::ymd;

// Builds the statement in memory from a fixture's tables and checks its rows and totals. The tests
// write prescriptions and occasions, run() selects the period's prescriptions and then lists their
// occasions, and described() turns the result into comparable text. Rows do not repeat the
// prescription or the service but are resolved through the klista that holds them. An empty date
// counts as the earliest in both comparisons, of the period and of the closing date.
constexpr const char* bath = "211111120";
constexpr const char* mud = "211121140";

// "serial|ksor|kdat|cikk|name|terit|korr" of each row.
std::vector<std::string> described(const klista& k) {
  std::vector<std::string> out;
  for (const klista_row& r : k.rows) {
    // korr and the serial come from the prescription, code and name from the service. A code
    // absent from the service table keeps its code and shows an empty name, as 299999999 does
    // below.
    const lista_entry& rx = k.prescription_of(r);
    out.push_back(rx.sorszam + "|" + std::to_string(r.ksor) + "|" +
                  (r.kdat.empty() ? "" : r.kdat.to_text()) + "|" + k.service_of(r).cikk + "|" +
                  k.service_of(r).name + "|" + r.terit.to_file(2) + "|" + rx.korr);
  }
  return out;
}

class Klista : public ::testing::Test {
 protected:
  Klista() {
    f.add_service(bath, "Gyógyvizes kádfürdő");
    f.add_service(mud, "Iszappakolás");
  }

  // The order of steps is fixed: list_occasions works on the prescriptions already in k.lista, so
  // select_period has to fill it first. The "sorcikk" tag supplies the occasions by serial and
  // code.
  klista run(Date from, Date to, Date closing) {
    klista k(f.open("cikkek"));
    k.lista = select_period(f.open("forg", "datum"), from, to);
    list_occasions(k, f.open("forgdat", "sorcikk"), closing);
    return k;
  }

  testing::statement_fixture f;
};

TEST_F(Klista, ListsThePeriodsOccasionsUpToTheClosingDateInSerialAndCodeOrder) {
  const Date closing = ymd(2024, 9, 30);
  // Serial 3 has the later date and is written second, so neither date nor recording order could
  // put it before 12. Serial 6 stays in the period's list although its one occasion is deleted,
  // and so gives no row.
  f.add({
      // Recorded later but in the period: comes after serial 3 all the same.
      {.serial = 12,
       .datum = ymd(2024, 10, 2),
       .orvos = "120000000000000012",
       .occasions = {{mud, 1, ymd(2024, 9, 20), amount("1270")},
                     {bath, 1, ymd(2024, 9, 30), amount("1000")},   // on the closing date
                     {bath, 2, ymd(2024, 10, 1), amount("1000")}}}, // the day after
      {.serial = 3,
       .datum = ymd(2024, 10, 31),
       .orvos = "030000000000000003",
       .korr = "42",
       .occasions = {{bath, 2, Date{}, amount("0")},               // not given yet
                     {bath, 1, ymd(2024, 9, 2), amount("750"), "TAM"},
                     {"299999999", 1, ymd(2024, 9, 3), amount("105"), "  5"}}},
      {.serial = 4, .datum = ymd(2024, 11, 1), .occasions = {{bath, 1, ymd(2024, 9, 1), amount("1")}}},
      {.serial = 5, .datum = ymd(2024, 9, 30), .occasions = {{bath, 1, ymd(2024, 9, 1), amount("1")}}},
      {.serial = 6,
       .datum = ymd(2024, 10, 15),
       .occasions = {{bath, 1, ymd(2024, 9, 1), amount("1"), " 27", true}}},
      {.serial = 7,
       .datum = ymd(2024, 10, 15),
       .occasions = {{bath, 1, ymd(2024, 9, 1), amount("1")}},
       .deleted = true},
  });
  const klista k = run(ymd(2024, 10, 1), ymd(2024, 10, 31), closing);

  ASSERT_EQ(k.lista.size(), 3u) << "serials 3, 6 and 12; 4, 5 lie outside, 7 is deleted";
  EXPECT_EQ(k.lista[0].sorszam, "3");
  EXPECT_EQ(k.lista[0].orvos, "030000000000000003");
  EXPECT_EQ(k.lista[2].sorszam, "12");
  // Occasions with the same code keep their recorded order, hence 2 before 1 for serial 3. The
  // undated one passes the closing date, while the one of 1 October does not. Amounts are net:
  // 1000 at 27% gives 787.40 and 105 at 5% gives 100.
  EXPECT_EQ(described(k), (std::vector<std::string>{
                              "3|2||211111120|Gyógyvizes kádfürdő|0.00|42",
                              "3|1|2024.09.02|211111120|Gyógyvizes kádfürdő|750.00|42",
                              "3|1|2024.09.03|299999999||100.00|42",
                              "12|1|2024.09.30|211111120|Gyógyvizes kádfürdő|787.40|",
                              "12|1|2024.09.20|211121140|Iszappakolás|1000.00|",
                          }));
  // 0 + 750 + 100 + 787.40 + 1000 = 2637.40. The correction total takes only the rows of serial 3,
  // whose korr is set: 750 + 100 = 850.
  EXPECT_EQ(k.total, amount("2637.40"));
  EXPECT_EQ(k.correction_total, amount("850"));
}

TEST_F(Klista, APeriodWhoseOccasionsAllLieLaterListsItsPrescriptionsButNoRow) {
  f.add({{.serial = 1, .datum = ymd(2024, 10, 2), .occasions = {{bath, 1, ymd(2024, 10, 3), amount("10")}}}});
  const klista k = run(ymd(2024, 10, 1), ymd(2024, 10, 31), ymd(2024, 9, 30));
  EXPECT_EQ(k.lista.size(), 1u);
  EXPECT_TRUE(k.rows.empty());
  EXPECT_EQ(k.total, Decimal());
}

TEST_F(Klista, EmptyDatesTakeTheEmptyDateAsTheEarliest) {
  f.add({{.serial = 1, .datum = Date{}, .occasions = {{bath, 1, ymd(2024, 1, 3), amount("10")}}},
         {.serial = 2, .datum = ymd(2024, 10, 2), .occasions = {{bath, 1, Date{}, amount("0")}}}});
  EXPECT_EQ(run(Date{}, ymd(2024, 10, 31), Date{}).lista.size(), 2u);
  // With both ends empty the period is the empty date itself, not an open range, so serial 2 drops
  // out.
  const klista k = run(Date{}, Date{}, ymd(2024, 9, 30));
  ASSERT_EQ(k.lista.size(), 1u) << "only the prescription without a date";
  EXPECT_EQ(k.rows.size(), 1u);
  EXPECT_EQ(run(ymd(2024, 10, 1), ymd(2024, 10, 31), Date{}).rows.size(), 1u)
      << "an empty closing date keeps the undated occasions only";
}

}  // namespace
}  // namespace balnex::reports
