// The two statements' worksheets cell by cell, as the workbook double
// keeps them.
#include <gtest/gtest.h>

#include "platform/workbook_recorder.h"
#include "reports/statements/fkimutat_sheet.h"
#include "reports/statements/sheet_formats.h"
#include "reports/statements/tkimutat_sheet.h"
#include "statement_fixture.h"

namespace balnex::reports {
namespace {

using platform::recorded_worksheet;
using testing::amount;
using testing::ymd;

// The one service code both tests use. The first expects it as text in the code column, the second
// also in the third title row, in front of the service's name.
constexpr const char* bath = "211111120";

// Gives the merged ranges in the order the double recorded them, so a comparison with the result
// also fixes the order of merging. The double counts rows and columns from 0, while cell_name
// gives sheet names: rows 4 to 5 of column 0 come out as A5:A6.
std::vector<std::string> merges(const recorded_worksheet& s) {
  std::vector<std::string> out;
  for (const auto& m : s.merges())
    out.push_back(platform::cell_name(m.first_row, m.first_column) + ":" +
                  platform::cell_name(m.last_row, m.last_column));
  return out;
}

// Answers -1 both for a missing cell and for one that holds something other than a double. No
// number expected here is negative, so a written 0 stays distinct from a cell that was left out.
double number_at(const recorded_worksheet& s, int row, int column) {
  const auto* c = s.at(row, column);
  return c != nullptr && std::holds_alternative<double>(c->value) ? std::get<double>(c->value)
                                                                  : -1;
}

// Checks the heading row, with one text for each column from A on. Only row 4 is read, since each
// heading is merged down over row 5. The function has to return void because ASSERT_NE leaves it
// by a plain return; a missing cell therefore ends the helper, while the calling test goes on.
void expect_headings(const recorded_worksheet& s, const std::vector<std::string>& texts) {
  for (std::size_t c = 0; c < texts.size(); ++c) {
    const int column = static_cast<int>(c);
    EXPECT_EQ(s.text_at(4, column), texts[c]);
    // Has to come before the format is read, as at() gives null for a cell that was not written.
    ASSERT_NE(s.at(4, column), nullptr);
    const platform::cell_format& f = s.at(4, column)->format;
    EXPECT_TRUE(f.bold && f.italic && f.font_size == 8) << texts[c];
    EXPECT_EQ(f.font_colour, 0xFFFFFFu);
    EXPECT_EQ(f.fill_colour, heading_colour);
    EXPECT_EQ(f.vertical, platform::vertical_alignment::centre);
  }
  // Six rows stay in place, four of titles and two under the merged headings, and no column, so
  // scrolling starts with the first data row.
  EXPECT_EQ(s.frozen(), std::make_pair(6, 0));
}

TEST(FkimutatSheet, HoldsTheHeadingsTheOccasionsAndTheTwoTotals) {
  testing::statement_fixture f;
  f.add_service(bath, "Gyógyvizes kádfürdő");
  // Both records are dated in October and their dated occasions in September. Only the first has a
  // correction code, which brings it into the second total. The net expected below is the amount
  // divided by 1.27: 1270 gives 1000 and 1905 gives 1500.
  f.add({{.serial = 7,
          .datum = ymd(2024, 10, 2),
          .orvos = "070000000000000007",
          .korr = "42",
          .occasions = {{bath, 1, ymd(2024, 9, 20), amount("1270")}, {bath, 2, Date{}, amount("0")}}},
         {.serial = 8, .datum = ymd(2024, 10, 3), .occasions = {{bath, 1, ymd(2024, 9, 21), amount("1905")}}}});
  klista k(f.open("cikkek"));
  // The period picks records by their own date; the closing date is then held against the
  // occasions of those records. The list must therefore be filled before list_occasions is called.
  k.lista = select_period(f.open("forg", "datum"), ymd(2024, 10, 1), ymd(2024, 10, 31));
  list_occasions(k, f.open("forgdat", "sorcikk"), ymd(2024, 9, 30));
  platform::recorded_workbook book;
  write_fkimutat_sheet(book.add_sheet("Munka1"),
                       {"Hévízi Gyógyfürdő Kft.", ymd(2024, 10, 1), ymd(2024, 10, 31), ymd(2024, 9, 30)},
                       k);
  const recorded_worksheet& s = book.sheet("Munka1");

  EXPECT_EQ(s.text_at(0, 0), "Cégnév: Hévízi Gyógyfürdő Kft.");
  EXPECT_EQ(s.text_at(1, 0), "Vény elszámolási időszak:  2024.10.01 - 2024.10.31");
  EXPECT_EQ(s.text_at(2, 0), "Előző időszak záró dátuma:  2024.09.30");
  EXPECT_EQ(s.text_at(3, 0),
            "Tárgyidőszakban elszámolt, de előző időszakban teljesített OEP-es kezelések "
            "kimutatása");
  EXPECT_EQ(s.at(0, 0)->format.font_size, 8);
  EXPECT_TRUE(s.at(3, 0)->format.bold);
  EXPECT_EQ(s.at(3, 0)->format.font_size, 9);
  EXPECT_EQ(merges(s), (std::vector<std::string>{"A5:A6", "B5:B6", "C5:C6", "D5:D6", "E5:E6",
                                                 "F5:F6", "G5:G6", "H5:H6"}));
  expect_headings(s, {"Rögzítés sorszáma", "Vény azonosító", "Kezelés dátuma", "Kezelés sorszám",
                      "Kezelés kódszáma", "Kezelés megnevezése", "Nettó TB térítés Ft.",
                      "Korrekciós kód"});

  // The serial is expected as centred text, whereas the occasion's number in column 3 is a true
  // number with a thousands format.
  EXPECT_EQ(s.text_at(6, 0), "7");
  EXPECT_EQ(s.at(6, 0)->format.align, platform::horizontal_alignment::centre);
  EXPECT_EQ(s.text_at(6, 1), "070000000000000007");
  EXPECT_EQ(s.text_at(6, 2), "2024.09.20");
  EXPECT_EQ(number_at(s, 6, 3), 1);
  EXPECT_EQ(s.at(6, 3)->format.number_format, "#,##0");
  EXPECT_EQ(s.text_at(6, 4), bath);
  EXPECT_EQ(s.text_at(6, 5), "Gyógyvizes kádfürdő");
  EXPECT_EQ(number_at(s, 6, 6), 1000);
  EXPECT_EQ(s.at(6, 6)->format.number_format, "#,##0");
  EXPECT_EQ(s.text_at(6, 7), "42");
  EXPECT_EQ(s.at(6, 7)->format.align, platform::horizontal_alignment::centre);
  EXPECT_EQ(s.at(7, 2), nullptr) << "an occasion not yet given has no date";
  // The undated occasion keeps its row, and its 0 is written as a number; -1 would mean that the
  // cell was left out.
  EXPECT_EQ(number_at(s, 7, 6), 0);
  EXPECT_EQ(s.text_at(8, 0), "8");
  EXPECT_EQ(s.at(8, 7), nullptr) << "no correction code";

  EXPECT_EQ(s.text_at(9, 0),
            "Előző időszakban teljesített OEP-es kezelések nettó téritésí díj összesen");
  // 1000 + 0 + 1500 over the three occasions, which fill rows 6 to 8 and so put the totals in rows
  // 9 and 10.
  EXPECT_EQ(number_at(s, 9, 6), 2500);
  EXPECT_EQ(s.text_at(10, 0), "- Ebből korrekciós tételek összesen");
  // Record 7 alone, 1000 + 0; record 8 has no code and adds nothing.
  EXPECT_EQ(number_at(s, 10, 6), 1000);
  for (int row : {9, 10}) {
    EXPECT_TRUE(s.at(row, 0)->format.bold && s.at(row, 6)->format.bold);
    EXPECT_EQ(s.at(row, 0)->format.font_size, 8);
    EXPECT_EQ(s.at(row, 0)->format.font_colour, heading_colour);
    EXPECT_EQ(s.at(row, 6)->format.number_format, "#,##0");
  }
  // The cells are keyed by row first, so the last key belongs to the bottom row in use.
  EXPECT_EQ(s.cells().rbegin()->first.first, 10) << "nothing below the totals";
}

TEST(TkimutatSheet, CaptionsStandInMergedCellsAndEveryTotalButAServicesIsBold) {
  // Built by hand, so the test depends on the sheet writer and not on the counting. The mark picks
  // the caption: KC for a service within a day, KN for a day, KH for a month, KS for the whole. A
  // row without a mark is a spacer.
  const std::vector<tkimutat_row> lista{
      {"KC", "2024.10.25", bath, "Gyógyvizes kádfürdő", 2, amount("1750")},
      {"KC", "2024.10.25", "211121140", "", 1, amount("0")},
      {"KN", "2024.10.25", "", "", 3, amount("1750")},
      {},
      {"KH", "2024.10", "", "", 3, amount("1750")},
      {},
      {"KS", "", "", "", 3, amount("1750")},
  };
  platform::recorded_workbook book;
  write_tkimutat_sheet(book.add_sheet("Munka1"),
                       {"Hévízi Gyógyfürdő Kft.", ymd(2024, 10, 25), ymd(2024, 10, 25), bath,
                        "  Gyógyvizes kádfürdő "},
                       lista);
  const recorded_worksheet& s = book.sheet("Munka1");
  EXPECT_EQ(s.text_at(0, 0), "Cégnév: Hévízi Gyógyfürdő Kft.");
  EXPECT_EQ(s.text_at(1, 0), "Lekérdezési időszak: 2024.10.25 - 2024.10.25");
  EXPECT_EQ(s.text_at(2, 0), "Lekérdezett kezelésa: 211111120 - Gyógyvizes kádfürdő");
  EXPECT_EQ(s.text_at(3, 0), "Teljesített OEP-es kezelések kimutatása");
  EXPECT_TRUE(s.at(3, 0)->format.bold);
  EXPECT_EQ(s.at(3, 0)->format.font_size, 10);
  expect_headings(s, {"Rögzítés sorszáma", "Vény azonosító", "Kezelés dátuma", "Kezelés azonosító",
                      "Kezelés megnevezése", "Kezelések száma", "Nettó TB térítés Ft."});
  // After the headings, each row with a mark joins A and B for its caption: item 0 lands in sheet
  // row 7 and item 4 in row 11. The spacers in rows 10 and 12 get no merge.
  EXPECT_EQ(merges(s), (std::vector<std::string>{"A5:A6", "B5:B6", "C5:C6", "D5:D6", "E5:E6",
                                                 "F5:F6", "G5:G6", "A7:B7", "A8:B8", "A9:B9",
                                                 "A11:B11", "A13:B13"}));
  const char* captions[] = {"Kezelésfajta napi összesen", "Kezelésfajta napi összesen",
                            "Kezelések napi összesen",    "",
                            "Kezelések havi összesen",    "",
                            "Kezelések mindösszesen"};
  // Item i stands in row 6 + i, straight below the headings. For a spacer the caption compared is
  // the empty text, which text_at must also give for a cell that does not exist.
  for (int i = 0; i < 7; ++i) {
    const int row = 6 + i;
    EXPECT_EQ(s.text_at(row, 0), captions[i]) << row;
    if (lista[i].mark.empty()) {
      EXPECT_EQ(s.at(row, 0), nullptr) << "an empty row stays empty";
      continue;
    }
    const bool bold = lista[i].mark != "KC";
    EXPECT_EQ(s.at(row, 0)->format.bold, bold) << row;
    EXPECT_EQ(s.at(row, 0)->format.align, platform::horizontal_alignment::general);
    EXPECT_EQ(s.at(row, 5)->format.bold, bold) << row;
    EXPECT_EQ(s.at(row, 5)->format.number_format, "#,##0");
    // A bold row carries one format for the row as a whole besides those of its cells; a service
    // row has none.
    EXPECT_EQ(s.row_formats().count(row), bold ? 1u : 0u) << row;
  }
  EXPECT_EQ(s.text_at(6, 2), "2024.10.25");
  EXPECT_EQ(s.text_at(6, 3), bath);
  EXPECT_EQ(s.text_at(6, 4), "Gyógyvizes kádfürdő");
  EXPECT_EQ(number_at(s, 6, 5), 2);
  EXPECT_EQ(number_at(s, 6, 6), 1750);
  EXPECT_EQ(s.at(7, 6), nullptr) << "a sum of 0 leaves its cell empty";
  EXPECT_EQ(s.at(7, 4), nullptr) << "an unknown service has no name";
  // A month row shows year and month alone in the date column, and the overall row leaves that
  // column empty.
  EXPECT_EQ(s.text_at(10, 2), "2024.10");
  EXPECT_EQ(s.at(12, 2), nullptr);
  EXPECT_EQ(number_at(s, 12, 5), 3);
}

}  // namespace
}  // namespace balnex::reports
