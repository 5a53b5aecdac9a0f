// The two statements' workbooks as programs we did not write read them:
// openpyxl sees the cells, merges, frozen panes, number formats and fonts;
// LibreOffice shows the values (totals included) as a user sees them.
#include <gtest/gtest.h>

#include "outside_readers.h"
#include "platform/recording_folder_picker.h"
#include "reports/statements/fkimutat_run.h"
#include "reports/statements/tkimutat_run.h"
#include "routines/scripted_message_box.h"
#include "statement_fixture.h"
#include "support/temp_folder.h"

namespace balnex::reports {
namespace {

namespace fs = std::filesystem;
using testing::amount;
using testing::ymd;

// The two services differ so that the treatment statement has two rows to group within each day.
constexpr const char* bath = "211111120";
constexpr const char* mud = "211121140";

// Gives both tests the same two records and a folder to write into. The dates lie on either side
// of the turn of September: the first test must keep what was given up to the 30th, the second
// must count both days.
class StatementWorkbook : public ::testing::Test {
 protected:
  StatementWorkbook() {
    f.add_service(bath, "Gyógyvizes kádfürdő");
    f.add_service(mud, "Iszappakolás");
    // Amounts are expected back divided by 1.27, so 1270 becomes 1000 and 3175 becomes 2500; the
    // occasion marked TAM keeps its 1905 whole. The undated occasion is listed by the first
    // statement and left uncounted by the second.
    f.add({{.serial = 7,
            .datum = ymd(2024, 10, 2),
            .orvos = "070000000000000007",
            .korr = "42",
            .occasions = {{bath, 1, ymd(2024, 9, 30), amount("1270")},
                          {bath, 2, Date{}, amount("0")},
                          {bath, 3, ymd(2024, 10, 1), amount("1270")}}},
           {.serial = 8,
            .datum = ymd(2024, 10, 3),
            .orvos = "080000000000000008",
            .occasions = {{mud, 1, ymd(2024, 9, 30), amount("1905"), "TAM"},
                          {mud, 2, ymd(2024, 10, 1), amount("3175")}}}});
    // The scripted answer to the folder question. It has to be set before a run, and it decides
    // where the tests look for the file.
    picker.answer = out.path();
  }

  testing::statement_fixture f;
  // The statement goes into out, while work is handed to the LibreOffice reader, so the reader's
  // folder and the statement's stay apart.
  balnex::testing::temp_folder out, work;
  scripted_message_box mb;
  platform::recording_folder_picker picker;
  // Declared last because its initialiser uses f, mb and picker, and members are built in the
  // order of their declaration.
  statement_services services{mb, picker, f.program / "excel"};
};

TEST_F(StatementWorkbook, OfEarlierTreatmentsReadsBackInOpenpyxlAndLibreOffice) {
  // An ASSERT, since reading the file back has no meaning unless the run wrote one. The third date
  // is the closing date of the earlier period: occasions of 30 September are in, those of 1
  // October are out, although both records are dated in October.
  ASSERT_EQ(run_fkimutat({f.open("forg", "datum"), f.open("forgdat", "sorcikk"), f.open("cikkek"),
                          f.open("ceg")},
                         {ymd(2024, 10, 1), ymd(2024, 10, 31), ymd(2024, 9, 30)}, services),
            statement_end::written);
  // The name carries the first and last day of the period but not the closing date.
  const fs::path file = out.path() / "Kezelések2024.10.01_2024.10.31.XLSX";
  // Openpyxl gives a formula cell as its formula text without data_only and as its stored result
  // with it. Expecting the same numbers in both passes thus shows that the totals are stored as
  // plain values. Rows and columns count from 1 here, so the data start in row 7 and the total of
  // 1000 + 0 + 1905 = 2905 stands in row 10.
  testing::check_with_openpyxl(file, R"py(
for data_only in (False, True):
    ws = load_workbook(path, data_only=data_only)["Munka1"]
    same(ws["A1"].value, "Cégnév: Hévízi Gyógyfürdő Kft.", "A1")
    same(ws["A2"].value, "Vény elszámolási időszak:  2024.10.01 - 2024.10.31", "A2")
    same(ws["A3"].value, "Előző időszak záró dátuma:  2024.09.30", "A3")
    same((ws["A1"].font.sz, ws["A4"].font.b, ws["A4"].font.sz), (8, True, 9), "rows 1 and 4")
    same(sorted(str(r) for r in ws.merged_cells.ranges), [c + "5:" + c + "6" for c in "ABCDEFGH"], "merges")
    same([ws.cell(5, c).value for c in range(1, 9)],
         ["Rögzítés sorszáma", "Vény azonosító", "Kezelés dátuma", "Kezelés sorszám",
          "Kezelés kódszáma", "Kezelés megnevezése", "Nettó TB térítés Ft.", "Korrekciós kód"], "headings")
    for c in range(1, 9):
        h = ws.cell(5, c)
        same((h.font.b, h.font.i, h.font.sz, h.font.color.rgb, h.fill.fill_type, h.alignment.vertical),
             (True, True, 8, "FFFFFFFF", "solid", "center"), f"heading {c}")
    same(ws.freeze_panes, "A7", "frozen panes")
    rows = [[ws.cell(r, c).value for c in range(1, 9)] for r in range(7, 12)]
    same(rows, [
        ["7", "070000000000000007", "2024.09.30", 1, "211111120", "Gyógyvizes kádfürdő", 1000, "42"],
        ["7", "070000000000000007", None, 2, "211111120", "Gyógyvizes kádfürdő", 0, "42"],
        ["8", "080000000000000008", "2024.09.30", 1, "211121140", "Iszappakolás", 1905, None],
        ["Előző időszakban teljesített OEP-es kezelések nettó téritésí díj összesen", None, None, None, None, None, 2905, None],
        ["- Ebből korrekciós tételek összesen", None, None, None, None, None, 1000, None]], "rows")
    same([ws.cell(7, c).number_format for c in (4, 7)], ["#,##0", "#,##0"], "number formats")
    same([ws.cell(7, c).alignment.horizontal for c in (1, 8)], ["center", "center"], "centred columns")
    for r in (10, 11):
        same((ws.cell(r, 1).font.b, ws.cell(r, 1).font.sz, ws.cell(r, 1).font.color.rgb, ws.cell(r, 7).font.b),
             (True, 8, "FF336699", True), f"total row {r}")
    same(ws.max_row, 11, "last row")
)py");
  const std::vector<std::string> rows = testing::libreoffice_rows(file, work.path());
  // Four title rows, two under the headings, three occasions and two totals. The ASSERT also
  // guards the indexing below, where rows count from 0 again.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "Cégnév: Hévízi Gyógyfürdő Kft.,,,,,,,");
  EXPECT_EQ(rows[4],
            "Rögzítés sorszáma,Vény azonosító,Kezelés dátuma,Kezelés sorszám,Kezelés kódszáma,"
            "Kezelés megnevezése,Nettó TB térítés Ft.,Korrekciós kód");
  // The thousands format shows 1000 as 1,000, and a field with a comma in it is quoted. The
  // identifier keeps its leading zero because it is stored as text.
  EXPECT_EQ(rows[6], "7,070000000000000007,2024.09.30,1,211111120,Gyógyvizes kádfürdő,\"1,000\",42");
  // The missing date leaves an empty field, while the amount of 0 is shown.
  EXPECT_EQ(rows[7], "7,070000000000000007,,2,211111120,Gyógyvizes kádfürdő,0,42");
  // The closing comma stands for the empty correction code in the eighth column.
  EXPECT_EQ(rows[8], "8,080000000000000008,2024.09.30,1,211121140,Iszappakolás,\"1,905\",");
  EXPECT_EQ(rows[9],
            "Előző időszakban teljesített OEP-es kezelések nettó téritésí díj összesen,,,,,,"
            "\"2,905\",");
  EXPECT_EQ(rows[10], "- Ebből korrekciós tételek összesen,,,,,,\"1,000\",");
}

TEST_F(StatementWorkbook, OfTreatmentsReadsBackInOpenpyxlAndLibreOffice) {
  // An empty service code asks for every service, and the name given beside it is only printed.
  // This statement goes by the date of each occasion, so its range takes in both 30 September and
  // 1 October.
  ASSERT_EQ(run_tkimutat({f.open("forgdat"), f.open("cikkek"), f.open("ceg")},
                         {ymd(2024, 9, 30), ymd(2024, 10, 1), ""}, "Minden kezelés", services),
            statement_end::written);
  const fs::path file = out.path() / "Teljesített kezelések 2024.09.30_2024.10.01.XLSX";
  // Each day gives two service rows, a day row, a spacer, a month row and another spacer, because
  // the two days fall in different months. With the overall row that makes 13 rows, 7 to 19. The
  // sums are 1000 + 1905 = 2905 and 1000 + 2500 = 3500, together 6405.
  testing::check_with_openpyxl(file, R"py(
for data_only in (False, True):
    ws = load_workbook(path, data_only=data_only)["Munka1"]
    same([ws.cell(r, 1).value for r in range(1, 5)],
         ["Cégnév: Hévízi Gyógyfürdő Kft.", "Lekérdezési időszak: 2024.09.30 - 2024.10.01",
          "Lekérdezett kezelésa:  - Minden kezelés", "Teljesített OEP-es kezelések kimutatása"], "rows 1 to 4")
    same((ws["A3"].font.sz, ws["A4"].font.b, ws["A4"].font.sz), (8, True, 10), "fonts of rows 3 and 4")
    same(ws.freeze_panes, "A7", "frozen panes")
    same([ws.cell(5, c).value for c in range(1, 8)],
         ["Rögzítés sorszáma", "Vény azonosító", "Kezelés dátuma", "Kezelés azonosító",
          "Kezelés megnevezése", "Kezelések száma", "Nettó TB térítés Ft."], "headings")
    same((ws["G5"].font.b, ws["G5"].font.i, ws["G5"].font.color.rgb), (True, True, "FFFFFFFF"), "heading font")
    merged = sorted(str(r) for r in ws.merged_cells.ranges)
    same(merged, sorted([c + "5:" + c + "6" for c in "ABCDEFG"] +
                        [f"A{r}:B{r}" for r in (7, 8, 9, 11, 13, 14, 15, 17, 19)]), "merges")
    rows = [[ws.cell(r, c).value for c in (1, 3, 4, 5, 6, 7)] for r in range(7, 20)]
    same(rows, [
        ["Kezelésfajta napi összesen", "2024.09.30", "211111120", "Gyógyvizes kádfürdő", 1, 1000],
        ["Kezelésfajta napi összesen", "2024.09.30", "211121140", "Iszappakolás", 1, 1905],
        ["Kezelések napi összesen", "2024.09.30", None, None, 2, 2905],
        [None] * 6,
        ["Kezelések havi összesen", "2024.09", None, None, 2, 2905],
        [None] * 6,
        ["Kezelésfajta napi összesen", "2024.10.01", "211111120", "Gyógyvizes kádfürdő", 1, 1000],
        ["Kezelésfajta napi összesen", "2024.10.01", "211121140", "Iszappakolás", 1, 2500],
        ["Kezelések napi összesen", "2024.10.01", None, None, 2, 3500],
        [None] * 6,
        ["Kezelések havi összesen", "2024.10", None, None, 2, 3500],
        [None] * 6,
        ["Kezelések mindösszesen", None, None, None, 4, 6405]], "rows")
    same([ws.cell(r, 1).font.b for r in (7, 8, 9, 11, 19)], [False, False, True, True, True], "bold rows")
    same([ws.cell(r, 6).font.b for r in (7, 9)], [False, True], "bold counts")
    same((ws["F7"].number_format, ws["G7"].number_format), ("#,##0", "#,##0"), "number formats")
    same(ws.max_row, 19, "last row")
)py");
  const std::vector<std::string> rows = testing::libreoffice_rows(file, work.path());
  ASSERT_EQ(rows.size(), 19u);
  // Two blanks stand before the dash because the service code between them is empty.
  EXPECT_EQ(rows[2], "Lekérdezett kezelésa:  - Minden kezelés,,,,,,");
  // The empty second field is column B, which the caption's merge covers.
  EXPECT_EQ(rows[6], "Kezelésfajta napi összesen,,2024.09.30,211111120,Gyógyvizes kádfürdő,1,\"1,000\"");
  EXPECT_EQ(rows[8], "Kezelések napi összesen,,2024.09.30,,,2,\"2,905\"");
  // A spacer shows as six commas, the separators of seven empty columns.
  EXPECT_EQ(rows[9], ",,,,,,");
  EXPECT_EQ(rows[10], "Kezelések havi összesen,,2024.09,,,2,\"2,905\"");
  // Four occasions and not five, since the undated one does not count.
  EXPECT_EQ(rows[18], "Kezelések mindösszesen,,,,,4,\"6,405\"");
}

}  // namespace
}  // namespace balnex::reports
