/*
 * Checks the rules of worksheets that hold without a real file: cell naming, sheet naming and what
 * a sheet accepts. The recorder stands in for a workbook, keeping cells, merges and frozen panes
 * in memory so that they can be read back by position. Writes go through the worksheet reference
 * from add_sheet, reads through book.sheet().
 */
#include "platform/workbook.h"

#include <gtest/gtest.h>

#include "platform/workbook_recorder.h"

namespace balnex::platform {
namespace {

TEST(Workbook, CellNamesAreTheOnesFormulasUse) {
  // Row and column count from zero. The letters run on without a zero digit: column 25 is Z, 26 is
  // AA, 701 is ZZ and 702 is AAA. XFD1048576 is the last cell, so column 16384 is already out of
  // range.
  const std::vector<std::tuple<int, int, std::string>> cases = {
      {0, 0, "A1"},   {6, 6, "G7"},    {0, 25, "Z1"},    {11, 26, "AA12"},
      {0, 27, "AB1"}, {0, 701, "ZZ1"}, {0, 702, "AAA1"}, {1048575, 16383, "XFD1048576"}};
  for (const auto& [row, column, name] : cases) EXPECT_EQ(cell_name(row, column), name);
  EXPECT_THROW(cell_name(-1, 0), std::out_of_range);
  EXPECT_THROW(cell_name(0, 16384), std::out_of_range);
}

TEST(Workbook, SheetNamesTheFileFormatRefusesAreRefused) {
  recorded_workbook book;
  book.add_sheet("Kezelések");
  // KEZELÉSEK differs from the sheet already added only in case, accented letter included, and
  // still counts as a duplicate.
  for (const std::string_view name : {"", "a/b", "a[1]", "a:b", "a*", "a?", "a\\b", "'a",
                                      "KEZELÉSEK", "ŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐ"}) {
    EXPECT_THROW(book.add_sheet(name), workbook_error) << name;
  }
  // Ő takes two bytes in UTF-8, so this accepted name is 62 bytes long: the limit counts letters,
  // not bytes.
  EXPECT_NO_THROW(book.add_sheet("ŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐŐ"));  // 31 letters
}

TEST(Workbook, TheRecorderKeepsWhatASheetWasGiven) {
  recorded_workbook book;
  worksheet& sheet = book.add_sheet("Kimutatás");
  const cell_format bold{.bold = true};
  sheet.merge(4, 0, 5, 0, "Rögzítés sorszáma", bold);
  // Units are millionths: 1'234'500'000 of them read back below as 1234.5.
  sheet.write_number(6, 6, Decimal::from_units(1'234'500'000), {.number_format = "#,##0"});
  sheet.write_date(6, 2, Date{});
  sheet.write_formula(7, 6, "=SUM(G7:G7)", 1234.5, bold);
  sheet.freeze_panes(6, 0);
  // Row 5 of column 0 already belongs to the merge of rows 4 and 5.
  EXPECT_THROW(sheet.merge(5, 0, 6, 1, "overlap"), workbook_error);
  EXPECT_THROW(sheet.merge(1, 1, 1, 1, "one cell"), std::invalid_argument);
  EXPECT_THROW(sheet.write_text(1'048'576, 0, "beyond"), std::out_of_range);

  const auto& kept = book.sheet("Kimutatás");
  EXPECT_EQ(kept.text_at(4, 0), "Rögzítés sorszáma");
  ASSERT_EQ(kept.merges().size(), 1u);
  EXPECT_EQ(kept.merges()[0].last_row, 5);
  EXPECT_EQ(std::get<double>(kept.at(6, 6)->value), 1234.5);
  EXPECT_EQ(kept.at(6, 6)->format.number_format, "#,##0");
  // An empty date leaves a cell without a value, but the cell exists and has the date format; a
  // cell never written gives nullptr instead.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(kept.at(6, 2)->value));
  EXPECT_EQ(kept.at(6, 2)->format.number_format, "yyyy.mm.dd");
  EXPECT_EQ(std::get<formula>(kept.at(7, 6)->value), (formula{"=SUM(G7:G7)", 1234.5}));
  EXPECT_EQ(kept.frozen(), std::make_pair(6, 0));
  EXPECT_EQ(kept.at(0, 0), nullptr);

  book.close();
  EXPECT_TRUE(book.closed());
  // The sheet reference outlives close(), but writing through it is then a logic_error.
  EXPECT_THROW(sheet.write_text(0, 0, "late"), std::logic_error);
}

}  // namespace
}  // namespace balnex::platform
