// The small rules of the two statements: the checks of their date boxes,
// the net support of an occasion, the names of their files and messages.
#include <gtest/gtest.h>

#include "reports/statements/net_support.h"
#include "reports/statements/statement_dates.h"
#include "reports/statements/statement_texts.h"
#include "statement_fixture.h"

namespace balnex::reports {
namespace {

using testing::amount;
using testing::ymd;

// Checks plain functions on dates, amounts and paths, without any table. Each date check takes the
// box's value together with the date it depends on and returns whether it is acceptable; equal
// dates pass. The two statements differ on empty dates, which one orders as the earliest and the
// other refuses.
TEST(StatementDates, FkimutatRefusesAnEndBeforeTheStartAndAClosingDateAfterTheEnd) {
  const Date none;
  const Date d1 = ymd(2024, 10, 1), d31 = ymd(2024, 10, 31), d15 = ymd(2024, 10, 15);
  EXPECT_TRUE(fkimutat_to_date_ok(d1, d31));
  EXPECT_TRUE(fkimutat_to_date_ok(d1, d1));
  EXPECT_FALSE(fkimutat_to_date_ok(d31, d1));
  EXPECT_FALSE(fkimutat_to_date_ok(d1, none)) << "the empty date is the earliest";
  EXPECT_TRUE(fkimutat_to_date_ok(none, d1));
  EXPECT_TRUE(fkimutat_closing_date_ok(d31, d15));
  EXPECT_TRUE(fkimutat_closing_date_ok(d31, d31));
  EXPECT_FALSE(fkimutat_closing_date_ok(d15, d31));
  EXPECT_TRUE(fkimutat_closing_date_ok(d31, none));
}

TEST(StatementDates, TkimutatWantsBothDatesAndAnEndNotBeforeTheStart) {
  const Date none;
  const Date d1 = ymd(2024, 10, 1), d31 = ymd(2024, 10, 31);
  EXPECT_TRUE(tkimutat_from_date_ok(d1));
  EXPECT_FALSE(tkimutat_from_date_ok(none));
  EXPECT_TRUE(tkimutat_to_date_ok(d1, d31));
  EXPECT_TRUE(tkimutat_to_date_ok(d1, d1));
  EXPECT_FALSE(tkimutat_to_date_ok(d31, d1));
  // Equal dates would pass the order check, so this case shows that an empty end is refused for
  // itself.
  EXPECT_FALSE(tkimutat_to_date_ok(none, none));
}

TEST(NetSupport, IsTheSupportWithoutVatToTheFiller) {
  // The result is rounded to two decimals, not cut: 1 / 1.27 = 0.787 becomes 0.79. "TAM" and a
  // blank code take nothing off, and a negative support keeps its sign.
  struct {
    const char* tbft;
    const char* afa;
    const char* net;
  } cases[] = {
      {"1270", " 27", "1000"},     {"1000", " 27", "787.40"},  // 787.4015...
      {"750", "TAM", "750"},       {"105", "  5", "100"},      {"0", " 27", "0"},
      {"1", " 27", "0.79"},        {"-1270", " 27", "-1000"},  {"600", "   ", "600"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net_support(amount(c.tbft), c.afa), amount(c.net)) << c.tbft << " " << c.afa;
}

// Only the second name has a space before the period, and the dates are joined by an underscore in
// both.
TEST(StatementTexts, FileNamesCarryThePeriodAndTheMessageThePath) {
  EXPECT_EQ(fkimutat_file_name(ymd(2024, 10, 1), ymd(2024, 10, 31)),
            "Kezelések2024.10.01_2024.10.31.XLSX");
  EXPECT_EQ(tkimutat_file_name(ymd(2024, 1, 1), ymd(2024, 2, 29)),
            "Teljesített kezelések 2024.01.01_2024.02.29.XLSX");
  EXPECT_EQ(statement_done_text("/home/fürdő/excel/Kezelések2024.10.01_2024.10.31.XLSX"),
            "/home/fürdő/excel/Kezelések2024.10.01_2024.10.31.XLSX kimutatás elkészült.");
}

}  // namespace
}  // namespace balnex::reports
