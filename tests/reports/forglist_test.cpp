// The prescription list's rules: its start values, the TAJ box's check,
// the selection into lista, the total rows of slista, and how the printed
// list heads and prints them.
#include <gtest/gtest.h>

#include "reports/prescription_list/forglist_filters.h"
#include "reports/prescription_list/forglist_report.h"
#include "reports/prescription_list/forglist_selection.h"
#include "reports/prescription_list/forglist_totals.h"
#include "routines/scripted_message_box.h"
#include "shell/report/report_lines.h"
#include "forglist_fixture.h"

namespace balnex::reports {
namespace {

using testing::amount;
using testing::serial;
using testing::ymd;

// Follows the list from its filters to its printed cells, stage by stage. The filter tests need
// only values and a scripted message box; the selection and total tests write prescriptions with
// items into a fixture's tables, pick rows with select_forglist and pass them to
// forglist_print_rows, which adds the totals. The report tests go on from there and read single
// cells through the layout's columns. Most expectations compare whole sequences, so a changed
// order fails just as a changed amount does.
TEST(ForglistFilters, StartInTheMonthOfTheNextSettlementPeriodWithTotalsOnly) {
  struct {
    // The period is the month that holds the day after tbzar: 2024-09-30 gives October, 2024-10-15
    // gives October too, and 2024-12-31 crosses into January 2025. January's end gives a February
    // of 29 days, and an empty tbzar leaves both ends empty.
    Date tbzar, from, to;
  } cases[] = {
      {ymd(2024, 9, 30), ymd(2024, 10, 1), ymd(2024, 10, 31)},
      {ymd(2024, 10, 15), ymd(2024, 10, 1), ymd(2024, 10, 31)},
      {ymd(2024, 12, 31), ymd(2025, 1, 1), ymd(2025, 1, 31)},
      {ymd(2024, 1, 31), ymd(2024, 2, 1), ymd(2024, 2, 29)},
      {Date{}, Date{}, Date{}},
  };
  for (const auto& c : cases) {
    const forglist_filters f = forglist_start_filters(c.tbzar);
    EXPECT_EQ(f.from, c.from) << c.tbzar;
    EXPECT_EQ(f.to, c.to) << c.tbzar;
    EXPECT_TRUE(f.totals_only);
    EXPECT_FALSE(f.corrections_only);
    EXPECT_EQ(f.jog, 0);
    EXPECT_TRUE(f.taj.empty() && f.cikk.empty() && f.afa.empty() && f.forghely.empty());
  }
}

// Blanks around the number are ignored, then its length decides. Nine characters must pass the
// check digit: for 123456788 the first eight digits weighted 3, 7, 3, 7 and so on add up to 188,
// whose last digit 8 is the ninth digit, so a final 9 is refused. Other lengths count as foreign,
// except an empty box, which is accepted.
TEST(ForglistFilters, TajOfNineCharactersMustPassItsCheckAndAnyOtherWarns) {
  struct {
    const char* taj;
    taj_entry entry;
  } cases[] = {
      {"", taj_entry::accepted},          {"   ", taj_entry::accepted},
      {"123456788", taj_entry::accepted}, {" 123456788 ", taj_entry::accepted},
      {"123456789", taj_entry::refused},  {"ABCDEFGHI", taj_entry::refused},
      {"12345678", taj_entry::foreign},   {"A1234567890", taj_entry::foreign},
  };
  for (const auto& c : cases) EXPECT_EQ(check_forglist_taj(c.taj), c.entry) << c.taj;

  scripted_message_box mb;
  // The return value says whether the box may be left. An accepted number passes silently, a
  // refused one holds the user with a message, and a foreign one warns but still lets go, so three
  // calls leave two messages.
  EXPECT_TRUE(forglist_taj_leave(mb, "123456788"));
  EXPECT_FALSE(forglist_taj_leave(mb, "123456789"));
  EXPECT_TRUE(forglist_taj_leave(mb, "12345678"));
  ASSERT_EQ(mb.messages().size(), 2u);
  EXPECT_EQ(mb.messages()[0].text, "Hibás TAJ szám!");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::exclamation);
  EXPECT_EQ(mb.messages()[1].text, "Külföldi biztosított ??");
  EXPECT_EQ(mb.messages()[1].title, "Kérem ellenőrizze !");
}

using testing::item;
using testing::rx;

// Gives each test its own tables, so the serials and dates of one test cannot appear in another's
// selection.
class ForglistRows : public ::testing::Test {
 protected:
  void add(const std::vector<rx>& rows) { testing::add_prescriptions(f, rows); }

  // "serial|cikk" of each selected item.
  std::vector<std::string> selected(const forglist_filters& filters) {
    std::vector<std::string> out;
    // The tags matter: "datum" on the prescriptions sets the order of the list, and "sorszam" on
    // the items lets those of a prescription be found by its serial.
    for (const forglist_row& r : select_forglist(f.open("forg", "datum"),
                                                 f.open("forgtet", "sorszam"), filters))
      out.push_back(r.sorszam_a + "|" + r.cikk);
    return out;
  }

  testing::statement_fixture f;
};

// After code, name and quantity come ertek, terit and tbtam, where the last two add up to the
// first: 18500 = 3500 + 15000. Only mud names its VAT code, padded to three characters, which the
// VAT filter's case relies on.
const item bath{"211111120", "Kádfürdő", 10, "18500", "3500", "15000"};
const item mud{"211121140", "Iszappakolás", 5, "10000", "2000", "8000", "  5"};

// Five prescriptions over two months, titles, places, TAJs, diagnoses and
// corrections apart.
std::vector<rx> five() {
  // The dates sit on both sides of October's edges: serials 1 and 2 are its first and last day, 4
  // and 3 the days just outside. Serial 5 has no date, and serial 1 alone has two items, so a
  // filter on the prescription must bring both of its rows.
  return {
      {1, ymd(2024, 10, 1), 1, "123456788", "3000", "M1690", "", {bath, mud}},
      {2, ymd(2024, 10, 31), 3, "12345678", "3001", "M1700", "42", {bath}},
      {3, ymd(2024, 11, 1), 1, "123456788", "3000", "M1690", "", {mud}},
      {4, ymd(2024, 9, 30), 5, "987654329", "3001", "M1690", "", {bath}},
      {5, Date{}, 1, "", "3000", "", "", {mud}},
  };
}

TEST_F(ForglistRows, EveryFilterEmptyListsEveryItemOfEveryPrescription) {
  add(five());
  forglist_filters none;
  EXPECT_EQ(selected(none),
            (std::vector<std::string>{"     5|211121140", "     4|211111120", "     1|211111120",
                                      "     1|211121140", "     2|211111120", "     3|211121140"}))
      << "in date order, the undated first";
}

// Since an empty date sorts before any other, a start date alone drops the undated serial 5, while
// an end date alone keeps it. Both ends of the period are inclusive.
TEST_F(ForglistRows, EachFilterThatIsSetAddsItsCondition) {
  add(five());
  // Builds on default filters each time, so that one case's condition cannot leak into the next
  // and a wrong row points at the one filter set.
  auto with = [](auto change) {
    forglist_filters g;
    change(g);
    return g;
  };
  using list = std::vector<std::string>;
  EXPECT_EQ(selected(with([](auto& g) { g.from = ymd(2024, 10, 1); })),
            (list{"     1|211111120", "     1|211121140", "     2|211111120", "     3|211121140"}));
  EXPECT_EQ(selected(with([](auto& g) { g.to = ymd(2024, 10, 31); })),
            (list{"     5|211121140", "     4|211111120", "     1|211111120", "     1|211121140",
                  "     2|211111120"}));
  EXPECT_EQ(selected(with([](auto& g) {
              g.from = ymd(2024, 10, 1);
              g.to = ymd(2024, 10, 31);
            })),
            (list{"     1|211111120", "     1|211121140", "     2|211111120"}));
  EXPECT_EQ(selected(with([](auto& g) { g.taj = "12345678"; })), (list{"     2|211111120"}))
      << "a TAJ of eight characters filters too";
  EXPECT_EQ(selected(with([](auto& g) { g.forghely = "3001"; })),
            (list{"     4|211111120", "     2|211111120"}));
  EXPECT_EQ(selected(with([](auto& g) { g.jog = 1; })),
            (list{"     5|211121140", "     1|211111120", "     1|211121140", "     3|211121140"}));
  EXPECT_EQ(selected(with([](auto& g) { g.bno = "M1700"; })), (list{"     2|211111120"}));
  EXPECT_EQ(selected(with([](auto& g) { g.corrections_only = true; })), (list{"     2|211111120"}));
  // The service is matched by its code; the text beside it is set here as a completed lookup would
  // leave it.
  EXPECT_EQ(selected(with([](auto& g) {
              g.service_text = "Iszappakolás";
              g.cikk = "211121140";
            })),
            (list{"     5|211121140", "     1|211121140", "     3|211121140"}));
  EXPECT_EQ(selected(with([](auto& g) { g.afa = "  5"; })),
            (list{"     5|211121140", "     1|211121140", "     3|211121140"}));
  EXPECT_TRUE(selected(with([](auto& g) { g.service_text = "Iszap"; })).empty())
      << "a name left without a code (Esc in the lookup) matches no item";
}

// "cikk|cikknev|menny|ertek|terit|tbtam" of each row, "-" for a row
// without amounts (with its orvos text).
std::vector<std::string> described(const std::vector<forglist_row>& rows) {
  std::vector<std::string> out;
  for (const forglist_row& r : rows) {
    // Rows without amounts are the heading and the separators. Printing "-" instead of zeros keeps
    // them apart from a total that really is zero, as in the test of an empty selection.
    if (!r.carries_amounts()) {
      out.push_back(r.sorszam_a + "-" + r.orvos + "|" + r.cikk);
      continue;
    }
    out.push_back(r.sorszam_a + "|" + r.cikk + "|" + r.cikknev + "|" + r.menny.to_file(0) + "|" +
                  r.ertek.to_file(0) + "|" + r.terit.to_file(0) + "|" + r.tbtam.to_file(0));
  }
  return out;
}

// Serial 1 is first by date but has title 3, and its mud is written before its bath, so neither
// the titles nor the services may simply follow the selection: titles go by number, services by
// code. The reversal is added with its sign: 10 - 1 = 9 pieces and 18500 - 1850 = 16650. Title
// totals then add up to the grand total: 28500 + 26650 + 10000 = 65150.
TEST_F(ForglistRows, TotalsComePerServiceWithinTitleThenPerTitleAndOverall) {
  const item bath_reversal{"211111120", "Kádfürdő visszavét", -1, "-1850", "-350", "-1500"};
  add({{1, ymd(2024, 10, 1), 3, "123456788", "3000", "", "", {mud, bath}},
       {2, ymd(2024, 10, 2), 1, "123456788", "3000", "", "", {bath, mud}},
       {3, ymd(2024, 10, 3), 3, "123456788", "3000", "", "", {bath_reversal}},
       {4, ymd(2024, 10, 4), 4, "123456788", "3000", "", "", {mud}}});
  const std::vector<forglist_row> lista =
      select_forglist(f.open("forg", "datum"), f.open("forgtet", "sorszam"), {});
  const std::vector<std::string> expected{
      "*||Kádfürdő|10|18500|3500|15000",  // Normatív: Kádfürdő, then Iszappakolás
      "*||Iszappakolás|5|10000|2000|8000",
      "*|NORM|jogcím összesen|15|28500|5500|23000",
      "*-|",
      "*||Kádfürdő|9|16650|3150|13500",  // the first item's name
      "*||Iszappakolás|5|10000|2000|8000",
      "*|KGY|jogcím összesen|14|26650|5150|21500",
      "*-|",
      "*||Iszappakolás|5|10000|2000|8000",
      "*|ÜZEM|jogcím összesen|5|10000|2000|8000",
      "*-|",
      "*|MIND|összesen ***|34|65150|12650|52500",
  };
  EXPECT_EQ(described(forglist_print_rows(lista, true)), expected) << "totals only";

  std::vector<std::string> full = described(forglist_print_rows(lista, false));
  // Six items, one heading row, then the same totals as in the short form. The first item is
  // serial 1's mud, which shows that items keep the order they were recorded in.
  ASSERT_EQ(full.size(), 6 + 1 + expected.size());
  EXPECT_EQ(full[0], "     1|211121140|Iszappakolás|5|10000|2000|8000") << "items first, as selected";
  EXPECT_EQ(full[5], "     4|211121140|Iszappakolás|5|10000|2000|8000");
  EXPECT_EQ(full[6], "*-Összesítések:|.........");
  EXPECT_EQ(std::vector<std::string>(full.begin() + 7, full.end()), expected);
}

// No title means no title total and no separator, but the grand total is printed all the same.
TEST_F(ForglistRows, NothingSelectedGivesOnlyTheGrandTotalOfZero) {
  EXPECT_EQ(described(forglist_print_rows({}, true)),
            std::vector<std::string>{"*|MIND|összesen ***|0|0|0|0"});
}

TEST(ForglistReport, TheHeadingNamesEveryFilterAndAllWhereNoneIsSet) {
  forglist_filters f = forglist_start_filters(ymd(2024, 9, 30));
  EXPECT_EQ(forglist_filter_lines(f, {}),
            (std::vector<std::string>{
                "Időszak: 2024.10.01 - 2024.10.31",
                "Forgalmazói hely: mind    Jogcím: mind    BNO: mind",
                "Szolgáltatás: mind    ÁFA: mind    TAJ: mind",
                "Korrekciós tételek: mind    Összesítés: csak jogcímenként, szolgáltatásonként"}));
  // Clears the period set by the start filters, so that both dates are empty and the heading says
  // "mind" for it.
  f = {};
  f.forghely = "3000";
  f.jog = 3;
  f.bno = "M1690";
  f.service_text = "Iszap";  // Esc in the lookup: no code
  f.afa = "  5";
  f.taj = "12345678";
  f.corrections_only = true;
  f.totals_only = false;
  // The last two names belong to the place and the title and are printed after their codes. The
  // VAT code "  5" loses its padding on paper.
  EXPECT_EQ(forglist_filter_lines(f, {"", Date{}, "Gyógyászat", "Közgyógy"}),
            (std::vector<std::string>{
                "Időszak: mind",
                "Forgalmazói hely: 3000 Gyógyászat    Jogcím: 3 Közgyógy    BNO: M1690",
                "Szolgáltatás: Iszap (nincs kiválasztott kód)    ÁFA: 5    TAJ: 12345678",
                "Korrekciós tételek: csak azok    Összesítés: tételekkel együtt"}));
}

TEST(ForglistReport, TotalRowsPrintBoldWithoutTheirMarkAndSeparatorsEmpty) {
  forglist_row bath;
  bath.sorszam_a = "     1";
  bath.datum = ymd(2024, 10, 1);
  bath.jog = 1;
  bath.cikk = "211111120";
  bath.cikknev = "Kádfürdő";
  bath.menny = Decimal(10);
  bath.ertek = amount("18500");
  // One item is enough to produce each kind of row, as the short form is switched off here.
  vector_report_rows rows = forglist_report_rows(forglist_print_rows({bath}, false));
  const report_layout layout = forglist_report_layout({}, {});
  ASSERT_EQ(rows.row_count(), 6u);  // item, heading, service, title, separator, grand total
  // Finds the column by its printed head and formats the cell as the report would. An unknown head
  // gives "?", so a renamed column cannot pass for an empty cell.
  auto text = [&](std::size_t row, const char* head) {
    for (const report_column& c : layout.columns)
      if (c.head == head) return format_report_value(c, rows.cell(row, c.field));
    return std::string("?");
  };
  EXPECT_EQ(text(0, "Sorsz."), "     1");
  EXPECT_EQ(text(0, "Jogc."), "Norm");
  EXPECT_EQ(text(0, "Dátum"), "2024.10.01");
  EXPECT_EQ(rows.style(0), row_style::normal);
  EXPECT_EQ(text(1, "Szolgáltatás"), "Összesítések:");
  EXPECT_EQ(text(1, "Kód"), "") << "the heading's dots are not printed";
  EXPECT_EQ(text(3, "Kód") + " " + text(3, "Szolgáltatás"), "NORM jogcím összesen");
  EXPECT_EQ(text(3, "Érték"), "18 500,00");
  EXPECT_EQ(text(3, "Sorsz."), "") << "no \"*\" on paper";
  EXPECT_EQ(text(4, "Szolgáltatás") + text(4, "Menny."), "");
  EXPECT_EQ(text(5, "Kód") + " " + text(5, "Szolgáltatás"), "MIND összesen ***");
  // Row 4 is left out because it is the separator, and row 0, the item, was checked as normal
  // above.
  for (std::size_t r : {1u, 2u, 3u, 5u}) EXPECT_EQ(rows.style(r), row_style::bold) << r;
}

}  // namespace
}  // namespace balnex::reports
