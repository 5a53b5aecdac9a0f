/*
 * Writes real .xlsx files through xlsx_workbook and examines them from outside. Contents are
 * checked by Python scripts that load the file with openpyxl, and the two row writers are compared
 * by the packages they produce. The remaining tests make writing fail or stop halfway, then look
 * at the old file and count the folder's entries to find leftovers. Throughout, a workbook is
 * filled through the sheets that add_sheet returns, and only a successful close() puts the file
 * under its real name.
 */
#include "platform/workbook_xlsx.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/posix_process_launcher.h"
#include "support/file_size_limit.h"
#include "support/same_packages.h"
#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so comparing with the earlier text also
// catches a file that has vanished.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts the direct entries only; a temporary file left beside the workbook raises the number by
// one.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs a check script with openpyxl on the file; the script's assertion
// messages go to the test's output.
int check_with_openpyxl(const testing::temp_folder& folder, const fs::path& file,
                        std::string_view script) {
  // The script is written into the folder under test, where it becomes an entry of its own. Count
  // the entries before calling this function, not after.
  const fs::path script_file = folder.file("check.py", script);
  posix_process_launcher launcher;
  const auto result = launcher.run({BALNEX_SYSTEM_PYTHON, {script_file.string(), file.string()}},
                                   window_style::hidden, true);
  // A run that yields no exit code becomes -1, so the callers' comparison with 0 fails instead of
  // passing unnoticed.
  return result.exit_code.value_or(-1);
}

// The statements' column headings: bold italic white on blue, centred.
cell_format heading_look() {
  // Colours are given as 0xRRGGBB. openpyxl reports them with the opacity in front, so 0x336699 is
  // expected as FF336699 in the script.
  return {.bold = true,
          .italic = true,
          .font_size = 8,
          .font_colour = 0xFFFFFF,
          .fill_colour = 0x336699,
          .align = horizontal_alignment::centre,
          .vertical = vertical_alignment::centre,
          .border = true};
}

// sys.exit with a text prints it to the error output and ends with status 1, which is how a
// mismatch reaches the test. The workbook is loaded twice because openpyxl gives either a cell's
// formula or, with data_only, its stored result. Column widths are compared within 1, as the
// stored width need not equal the requested one exactly.
constexpr std::string_view openpyxl_checks = R"py(
import datetime, sys
from openpyxl import load_workbook

def same(actual, expected, what):
    if actual != expected:
        sys.exit(f"{what}: {actual!r}, expected {expected!r}")

book = load_workbook(sys.argv[1])
same(book.sheetnames, ["Kezelések", "Második ŐŰ"], "sheets")
ws = book["Kezelések"]
same(ws["A1"].value, "Cégnév: Hévízi Gyógyfürdő Kft. ő Ű á", "A1")
same(ws["A1"].font.sz, 8, "A1 size")
same(ws["A4"].font.b, True, "A4 bold")
same(ws["A4"].font.sz, 9, "A4 size")
same(sorted(str(r) for r in ws.merged_cells.ranges), ["A5:A6", "B5:C6"], "merges")
same(ws["A5"].value, "Rögzítés sorszáma", "A5")
same(ws["B5"].value, "Nettó TB térítés Ft.", "B5")
head = ws["A5"]
same((head.font.b, head.font.i, head.font.sz), (True, True, 8), "heading font")
same(head.font.color.rgb, "FFFFFFFF", "heading colour")
same(head.fill.fill_type, "solid", "heading fill")
same(head.fill.fgColor.rgb, "FF336699", "heading background")
same((head.alignment.horizontal, head.alignment.vertical), ("center", "center"), "heading alignment")
same(head.border.left.style, "thin", "heading border")
same(ws.freeze_panes, "A7", "frozen panes")
same(ws["A7"].value, "     1", "A7")
same(ws["A7"].alignment.horizontal, "center", "A7 alignment")
same(ws["B7"].value, 12345.5, "B7")
same(ws["B7"].number_format, "#,##0", "B7 format")
same(ws["B8"].value, 0.125, "B8")
same(ws["B8"].number_format, "0.00", "B8 format")
same(ws["C7"].value, datetime.datetime(2024, 10, 25), "C7")
same(ws["C7"].number_format, "yyyy.mm.dd", "C7 format")
same(ws["C8"].value, None, "C8, the empty date")
same(ws["B9"].value, "=SUM(B7:B8)", "B9 formula")
same(ws["A10"].value, "ÿ", "A10, a stray byte")
if abs(ws.column_dimensions["A"].width - 12) > 1:
    sys.exit(f"column A width {ws.column_dimensions['A'].width}")
if abs(ws.column_dimensions["C"].width - 20) > 1:
    sys.exit(f"column C width {ws.column_dimensions['C'].width}")
same(book["Második ŐŰ"]["B2"].value, "ő Ű á", "second sheet")

cached = load_workbook(sys.argv[1], data_only=True)["Kezelések"]
same(cached["B9"].value, 12345.625, "B9 cached result")
)py";

TEST(XlsxWorkbook, ReadersSeeTheTextsNumbersFormatsAndFormulaResults) {
  testing::temp_folder folder;
  // The name has accented letters, several dots and an upper-case extension, so the handling of
  // the path is exercised along with the contents.
  const fs::path file = folder.path() / "Kezelések2024.10.01_2024.10.31.XLSX";
  {
    // The inner block destroys the workbook before the folder is examined, so the count of entries
    // also covers what the destructor leaves.
    xlsx_workbook book(file);
    worksheet& sheet = book.add_sheet("Kezelések");
    const cell_format small{.font_size = 8};
    const cell_format heading = heading_look();
    sheet.write_text(0, 0, "Cégnév: Hévízi Gyógyfürdő Kft. ő Ű á", small);
    sheet.write_text(3, 0, "Kimutatás", {.bold = true, .font_size = 9});
    sheet.merge(4, 0, 5, 0, "Rögzítés sorszáma", heading);
    sheet.merge(4, 1, 5, 2, "Nettó TB térítés Ft.", heading);
    sheet.write_text(6, 0, "     1", {.align = horizontal_alignment::centre});
    // The format shows no decimals, but the stored value must stay 12345.5; the script checks
    // both.
    sheet.write_number(6, 1, 12345.5, {.number_format = "#,##0"});
    // 125'000 millionths are 0.125, which the script expects in full although the format shows two
    // decimals.
    sheet.write_number(7, 1, Decimal::from_units(125'000), {.number_format = "0.00"});
    sheet.write_date(6, 2, *Date::from_ymd(2024, 10, 25));
    // The empty date must read back as no value at all, not as day zero.
    sheet.write_date(7, 2, Date{});
    // cell_name(6, 1) is B7 and cell_name(7, 1) is B8, so the text becomes =SUM(B7:B8). The result
    // is supplied by the caller: 12345.5 + 0.125 = 12345.625, and readers that do not calculate
    // show this number.
    sheet.write_formula(8, 1, "=SUM(" + cell_name(6, 1) + ":" + cell_name(7, 1) + ")", 12345.625,
                        {.bold = true, .number_format = "#,##0"});
    sheet.write_text(9, 0, "\xff");  // not UTF-8: read as Latin-1
    sheet.set_column_width(0, 0, 12);
    sheet.set_column_width(2, 2, 20);
    // Six rows stay in place, so the first cell that scrolls is A7, the value openpyxl reports.
    sheet.freeze_panes(6, 0);
    book.add_sheet("Második ŐŰ").write_text(1, 1, "ő Ű á");
    book.close();
  }
  ASSERT_TRUE(fs::exists(file));
  // This has to precede the openpyxl check, which adds check.py to the same folder.
  EXPECT_EQ(entries(folder.path()), 1u) << "no temporary file is left";
  EXPECT_EQ(check_with_openpyxl(folder, file, openpyxl_checks), 0);
}

// Headings merged over two rows side by side and a caption merged over two
// columns, written from the top down as the statements write them.
void write_in_row_order(worksheet& sheet) {
  const cell_format heading{.bold = true, .fill_colour = 0x336699};
  sheet.write_text(0, 0, "Cégnév");
  // Each heading covers rows 4 and 5, so the next one starts in row 4 again after its neighbour
  // has reached row 5. Writing row by row must allow this: a merge's lower rows wait until a later
  // row is begun.
  for (int column = 0; column < 3; ++column)
    sheet.merge(4, column, 5, column, "Fej " + std::to_string(column + 1), heading);
  sheet.merge(6, 0, 6, 1, "Kezelések napi összesen", {.bold = true});
  sheet.write_number(6, 2, 1234.0, {.bold = true, .number_format = "#,##0"});
  // The format belongs to the row itself and is given before the row's cell; the script reads it
  // from the row, not from C8.
  sheet.set_row_format(7, {.bold = true});
  sheet.write_text(7, 2, "sor 8");
  sheet.freeze_panes(6, 0);
}

// One script serves both ways of writing, so passing it twice shows that the mode does not change
// the contents checked here.
constexpr std::string_view row_order_checks = R"py(
import sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1])["Munka1"]
def same(actual, expected, what):
    if actual != expected:
        sys.exit(f"{what}: {actual!r}, expected {expected!r}")
same(sorted(str(r) for r in ws.merged_cells.ranges), ["A5:A6", "A7:B7", "B5:B6", "C5:C6"], "merges")
same([ws.cell(5, c).value for c in (1, 2, 3)], ["Fej 1", "Fej 2", "Fej 3"], "headings")
same([ws.cell(5, c).font.b for c in (1, 2, 3)], [True] * 3, "headings bold")
same([ws.cell(5, c).fill.fgColor.rgb for c in (1, 2, 3)], ["FF336699"] * 3, "heading fill")
same((ws["A1"].value, ws["A7"].value, ws["C7"].value, ws["C8"].value),
     ("Cégnév", "Kezelések napi összesen", 1234, "sor 8"), "cells")
same(ws.row_dimensions[8].font.b if ws.row_dimensions[8].font else None, True, "row 8 format")
same(ws.freeze_panes, "A7", "frozen panes")
)py";

TEST(XlsxWorkbook, RowsInOrderGiveTheSameSheetAsTheWholeSheetInMemory) {
  // The mode is printed with a failure: 0 is the whole sheet in memory, 1 is row by row.
  for (const bool in_order : {false, true}) {
    testing::temp_folder folder;
    const fs::path file = folder.path() / "sorok.xlsx";
    xlsx_workbook book(file, {.rows_in_order = in_order});
    write_in_row_order(book.add_sheet("Munka1"));
    book.close();
    EXPECT_EQ(check_with_openpyxl(folder, file, row_order_checks), 0) << in_order;
  }
}

// Writing in row 6 ends the rows above it. After that a text, a merge or a row format for an
// earlier row is refused with workbook_error, while another cell of row 6 is still accepted. The
// workbook is never closed, so no file is expected.
TEST(XlsxWorkbook, RowsInOrderRefuseARowAlreadyLeft) {
  testing::temp_folder folder;
  xlsx_workbook book(folder.path() / "sorok.xlsx", {.rows_in_order = true});
  worksheet& sheet = book.add_sheet("Munka1");
  sheet.merge(4, 0, 5, 0, "Fej");
  sheet.write_text(6, 0, "adat");
  EXPECT_THROW(sheet.write_text(5, 1, "late"), workbook_error);
  EXPECT_THROW(sheet.merge(4, 1, 5, 1, "late"), workbook_error);
  EXPECT_THROW(sheet.set_row_format(2, {.bold = true}), workbook_error);
  sheet.write_text(6, 1, "same row");
}

// Besides the cells, the script reads two fractions stored elsewhere in the sheet: the column
// width and the left margin of 0.7, which the test never sets itself.
constexpr std::string_view decimal_point_checks = R"py(
import sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1])["Munka1"]
if ws["A1"].value != 12345.5 or ws["B1"].value != 0.25:
    sys.exit(f"numbers {ws['A1'].value!r} {ws['B1'].value!r}")
if abs(ws.column_dimensions["A"].width - 12.5) > 1:
    sys.exit(f"column A width {ws.column_dimensions['A'].width}")
if ws.page_margins.left != 0.7:
    sys.exit(f"left margin {ws.page_margins.left}")
)py";

// The program runs in its user's locale (Qt takes it on), where a number
// may have a decimal comma; the file's numbers keep their point.
TEST(XlsxWorkbook, NumbersKeepTheirDecimalPointInAHungarianLocale) {
  // localedef compiles the locale from this source, so without it the test is skipped rather than
  // failed.
  if (!fs::exists("/usr/share/i18n/locales/hu_HU")) GTEST_SKIP() << "no Hungarian locale source";
  testing::temp_folder folder;
  posix_process_launcher launcher;
  // The compiled locale goes into the test's own folder, so nothing is installed on the system and
  // it disappears with the folder.
  const auto made = launcher.run(
      {"/usr/bin/localedef", {"-i", "hu_HU", "-f", "UTF-8", (folder.path() / "hu_HU.UTF-8").string()}},
      window_style::hidden, true);
  ASSERT_EQ(made.exit_code.value_or(-1), 0);
  ::setenv("LOCPATH", folder.path().c_str(), 1);
  // LOCPATH directs newlocale to the folder just filled. It matters only during this call, so the
  // variable is removed straight afterwards and later lookups are not affected.
  const locale_t hungarian = newlocale(LC_ALL_MASK, "hu_HU.UTF-8", static_cast<locale_t>(nullptr));
  ::unsetenv("LOCPATH");
  ASSERT_NE(hungarian, static_cast<locale_t>(nullptr));
  char comma[8];
  // uselocale changes the locale of the calling thread only and returns the previous one, which is
  // needed to restore it.
  const locale_t old = uselocale(hungarian);
  // Records how this locale prints 0.5. Without the proof that it gives 0,5, the test could pass
  // in a locale with a decimal point and show nothing.
  std::snprintf(comma, sizeof comma, "%.1f", 0.5);
  for (const bool in_order : {false, true}) {
    const fs::path file = folder.path() / (in_order ? "in_order.xlsx" : "whole.xlsx");
    xlsx_workbook book(file, {.rows_in_order = in_order});
    worksheet& sheet = book.add_sheet("Munka1");
    sheet.set_column_width(0, 0, 12.5);
    sheet.write_number(0, 0, 12345.5, {.number_format = "#,##0.0"});
    sheet.write_number(0, 1, 0.25);
    book.close();
  }
  // The old locale comes back before the Hungarian one is freed, since a locale in use must not be
  // freed. It also precedes the assertion below, because a failed ASSERT leaves the function at
  // once.
  uselocale(old);
  freelocale(hungarian);
  ASSERT_STREQ(comma, "0,5") << "the locale has a decimal comma";
  for (const char* name : {"whole.xlsx", "in_order.xlsx"})
    EXPECT_EQ(check_with_openpyxl(folder, folder.path() / name, decimal_point_checks), 0) << name;
}

// Each case writes one workbook from the top down, as the statements do.
struct row_order_case {
  const char* what;
  // Called once for each row writer, so it must give the same calls every time; a difference
  // between the packages can then only come from the writers.
  void (*fill)(xlsx_workbook&);
};

// Fills a long sheet shaped like a statement: headings, 30'000 detail rows and a total. The
// comparison of the row writers and the full-disk test both use it, and the latter relies on its
// size.
void statement_like(xlsx_workbook& book) {
  worksheet& sheet = book.add_sheet("Munka1");
  const cell_format small{.font_size = 8};
  cell_format heading = heading_look();
  heading.wrap = true;
  const cell_format centre{.align = horizontal_alignment::centre};
  const cell_format amount{.number_format = "#,##0"};
  sheet.write_text(0, 0, "Cégnév: Hévízi Gyógyfürdő Kft.", small);
  sheet.write_text(3, 0, "Kimutatás", {.bold = true, .font_size = 9});
  for (int c = 0; c < 8; ++c) {
    // Only the first and last columns get a centring format; cells written there without a format
    // meet a column that has one.
    sheet.set_column_width(c, c, 10 + c, c == 0 || c == 7 ? centre : cell_format{});
    sheet.merge(4, c, 5, c, "Fej " + std::to_string(c), heading);
  }
  sheet.freeze_panes(6, 0);
  // Enough rows for several compressed pieces.
  int row = 6;
  // Ten rows in succession share one number, i / 10 + 1, so the numbers run from 1 to 3000. The
  // row index is carried past the loop to 30006, where the total goes.
  for (int i = 0; i < 30'000; ++i, ++row) {
    // Pads the number with blanks on the left to five characters: "1" gets four and "3000" gets
    // one. The remainder by 6 keeps the subtraction from falling below zero.
    sheet.write_text(row, 0, std::string(5 - std::to_string(i / 10 + 1).size() % 6, ' ') +
                                 std::to_string(i / 10 + 1));
    sheet.write_text(row, 1, std::to_string(100000000000000000LL + i / 10));
    // Every seventh row has no cell here, so the rows are not all of the same shape.
    if (i % 7 != 0) sheet.write_text(row, 2, "2024.01." + std::to_string(10 + i % 20));
    sheet.write_number(row, 3, i % 10 + 1, amount);
    sheet.write_text(row, 4, "211111120");
    // The ampersand, the angle brackets and the quotes have a meaning in XML and have to be
    // escaped.
    sheet.write_text(row, 5, "Kezelés & <iszap> \"2\"");
    // Steps of one millionth, from 5.9055 upwards, give each row a different number with up to six
    // decimals.
    sheet.write_number(row, 6, Decimal::from_units(5905500 + i), amount);
    if (i % 50 == 0) sheet.write_text(row, 7, "42", centre);
  }
  cell_format caption = small;
  caption.bold = true;
  caption.font_colour = 0x336699;
  sheet.write_text(row, 0, "összesen", caption);
  sheet.write_number(row, 6, 123456789.5, {.bold = true, .number_format = "#,##0"});
}

// Gathers the cells where two row writers could easily differ: formats inherited from row or
// column, empty cells, characters needing escapes, extreme numbers, rows without cells and merges
// of different heights. Rows still go from the top down; only the columns within a row may jump
// back.
void odd_cells(xlsx_workbook& book) {
  worksheet& sheet = book.add_sheet("Munka1");
  sheet.set_column_width(2, 3, 12, {.italic = true});
  sheet.set_column_width(5, 5, 7);
  sheet.set_row_format(1, {.bold = true});
  sheet.write_text(1, 4, "row format");
  // Column 2 comes after column 4, so a row's cells must be put in order before the row is
  // written. Both the bold row format and the italic column format apply to this cell.
  sheet.write_text(1, 2, "row and column formats, written out of order");
  sheet.write_text(2, 2, "column format");
  // Three kinds of empty cell: an empty text without a format, an empty text with one, and a blank
  // with one.
  sheet.write_text(2, 1, "");
  sheet.write_text(2, 6, "", {.font_size = 9});
  sheet.write_blank(2, 7, {.font_size = 10});
  // XML readers may drop blanks at the ends of a text unless the file marks them as significant.
  sheet.write_text(3, 0, " blanks at the ends\t");
  sheet.write_text(3, 1, "\ttab first");
  // XML 1.0 cannot hold characters such as \x01 or \x0b directly, while a tab, a line feed and a
  // carriage return are permitted.
  sheet.write_text(3, 2, std::string("control \x01\x08\x0b\x0c\r\x1f\x7f, line\nfeed\n"));
  // A text that already looks like an escape must stay a text: &amp; is meant literally, and
  // _x0041_ has the form the file format itself uses for an escaped character.
  sheet.write_text(3, 3, "&amp; < > \" ' _x0041_");
  sheet.write_text(3, 4, "ő Ű á \xff");
  sheet.write_text(3, 5, "overwritten");
  // Replaces the text written to the same cell just before, and with a negative zero, whose sign a
  // number writer may or may not print.
  sheet.write_number(3, 5, -0.0);
  sheet.write_number(4, 0, 1e20);
  // The sum is 0.30000000000000004 as a double, so the number of digits written shows here. The
  // neighbours test large and small exponents and an integer beyond 2^53.
  sheet.write_number(4, 1, 0.1 + 0.2);
  sheet.write_number(4, 2, 1e-7);
  sheet.write_number(4, 3, 123456789012345678.0);
  sheet.write_number(4, 4, -1234.5678);
  sheet.write_date(4, 5, *Date::from_ymd(2024, 2, 29));
  sheet.write_date(4, 6, Date{});
  // The quotes and the < stand inside a formula, which needs escaping like a text does.
  sheet.write_formula(4, 7, "=SUM(A5:B5)&\"<\"", 1e20, {.bold = true});
  // A row with a format but no cells, followed later by a row whose format holds nothing but
  // defaults.
  sheet.set_row_format(6, {.font_size = 9});
  sheet.set_row_format(8, {});
  // Three merges start in row 9 and end in rows 9, 10 and 11, so rows 10 and 11 consist only of
  // cells left over from merges begun above.
  sheet.merge(9, 0, 9, 1, "one row, two columns", {.bold = true});
  sheet.merge(9, 2, 10, 2, "two rows", {.italic = true});
  sheet.merge(9, 3, 11, 4, "three rows", {.italic = true});
  sheet.write_text(12, 9, "after the merges");
  // No later row is written on this sheet, so the merge's lower row has to be completed when the
  // sheet ends.
  sheet.merge(13, 1, 14, 2, "merge in the last row", {.border = true});
  // A sheet with column settings and no rows at all.
  book.add_sheet("Munka2").set_column_width(0, 1, 30, {.bold = true});
  worksheet& third = book.add_sheet("Munka3");
  third.write_number(0, 0, 1);
  // The last sheet ends with a row that has a format and no cells.
  third.set_row_format(3, {.italic = true});
}

TEST(XlsxWorkbook, OwnRowsWriteWhatTheLibrarysRowWriterWrites) {
  const row_order_case cases[] = {{"statement-like", statement_like}, {"odd cells", odd_cells}};
  for (const row_order_case& c : cases) {
    testing::temp_folder folder;
    const fs::path library = folder.path() / "library.xlsx", ours = folder.path() / "ours.xlsx";
    // Both packages are written row by row; only library_rows differs, so the comparison sets one
    // row writer against the other.
    for (const bool library_rows : {true, false}) {
      xlsx_workbook book(library_rows ? library : ours,
                         {.rows_in_order = true, .library_rows = library_rows});
      c.fill(book);
      book.close();
    }
    SCOPED_TRACE(c.what);
    balnex::testing::expect_same_packages(library, ours);
    // The two entries are the packages themselves.
    EXPECT_EQ(entries(folder.path()), 2u) << "no temporary file is left";
  }
}

// A disk that fills up while the rows are compressed, or while the
// package is put together, is told; the old file stays.
TEST(XlsxWorkbook, AFullDiskUnderALargeRowByRowWorkbookLeavesTheOldFile) {
  // A first run without a limit measures the finished package. The second limit is derived from
  // it, 512 bytes below the full size, so it follows the output if the contents change.
  rlim_t whole = 0;
  {
    testing::temp_folder folder;
    xlsx_workbook book(folder.path() / "whole.xlsx", {.rows_in_order = true});
    statement_like(book);
    book.close();
    whole = static_cast<rlim_t>(fs::file_size(folder.path() / "whole.xlsx"));
  }
  // The compressed rows outgrow the first; only the package the second.
  for (const rlim_t limit : {rlim_t{64 * 1024}, whole - 512}) {
    testing::temp_folder folder;
    // The earlier file is written before the limit applies and read after its block has ended, so
    // only the workbook's own writing is hit.
    const fs::path file = folder.file("kimutatas.xlsx", "the earlier statement");
    {
      const balnex::testing::file_size_limit full(limit);
      try {
        xlsx_workbook book(file, {.rows_in_order = true});
        // The error may appear while rows are written or only at close, so both are inside the try
        // block.
        statement_like(book);
        book.close();
        ADD_FAILURE() << "a full disk went unnoticed at " << limit;
      } catch (const workbook_error& refused) {
        EXPECT_EQ(std::string(refused.what()).find(".part"), std::string::npos)
            << "the user knows no temporary name: " << refused.what();
      }
    }
    EXPECT_EQ(read_file(file), "the earlier statement");
    EXPECT_EQ(entries(folder.path()), 1u) << "no temporary file is left";
  }
}

// Goes through the ways a workbook can end: abandoned, closed over an old file, closed onto a
// target that cannot be replaced, and refused at the start. In each the real name must hold either
// what was there before or the complete new file.
TEST(XlsxWorkbook, NothingButTheWholeFileEverTakesTheRealName) {
  testing::temp_folder folder;
  const fs::path file = folder.file("kimutatas.xlsx", "the earlier statement");
  {
    xlsx_workbook abandoned(file);
    abandoned.add_sheet("Munka1").write_text(0, 0, "half");
  }  // destroyed without close: nothing is left
  EXPECT_EQ(read_file(file), "the earlier statement");
  EXPECT_EQ(entries(folder.path()), 1u);

  {
    xlsx_workbook book(file);
    book.add_sheet("Munka1").write_text(0, 0, "new");
    book.close();
  }
  EXPECT_TRUE(read_file(file).starts_with("PK")) << "a zip file replaced the old one";
  EXPECT_EQ(entries(folder.path()), 1u);

  // A target that cannot be replaced (a folder) fails loudly and leaves
  // nothing behind.
  const fs::path blocked = folder.folder("blocked.xlsx");
  // The constructor accepts a target that is a folder; the refusal comes only at close, when the
  // finished file should take the name.
  xlsx_workbook book(blocked);
  book.add_sheet("Munka1").write_text(0, 0, "x");
  EXPECT_THROW(book.close(), workbook_error);
  EXPECT_TRUE(fs::is_directory(blocked));
  // The two entries are kimutatas.xlsx from the steps above and the blocked folder itself.
  EXPECT_EQ(entries(folder.path()), 2u);
  // A close that failed still ends the workbook: it takes no further sheets.
  EXPECT_THROW(book.add_sheet("Munka2"), std::logic_error);

  // A folder that is not there is told when the workbook starts, with the
  // system's answer for the user's message.
  try {
    xlsx_workbook missing(folder.path() / "missing" / "x.xlsx");
    ADD_FAILURE() << "a missing folder was accepted";
  } catch (const workbook_error& refused) {
    EXPECT_EQ(refused.code(), std::errc::no_such_file_or_directory);
  }
  // The missing parent folder is not created as a side effect of the failed attempt.
  EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

}  // namespace
}  // namespace balnex::platform
