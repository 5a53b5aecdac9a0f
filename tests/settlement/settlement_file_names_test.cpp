/*
 * Pins the names of a settlement's header and data files: period_part turns the settlements per
 * month and a date range into the month plus one digit, and a naming function for each destination
 * wraps that part in its own spelling.
 */
#include "settlement/settlement_file_names.h"

#include <gtest/gtest.h>

#include "sample_prescriptions.h"

namespace balnex::settlement {
namespace {

using testing::ymd;

TEST(SettlementFileNames, PeriodLetterAndDestinations) {
  EXPECT_EQ(tb_path_names(*period_part("1", ymd(2024, 3, 1), ymd(2024, 3, 31))).data,
            "Frg03401.txt");
  EXPECT_EQ(e_report_names(*period_part("1", ymd(2024, 3, 1), ymd(2024, 3, 31))).data,
            "FRG03401.txt");
  EXPECT_EQ(tb_path_names(*period_part("4", ymd(2024, 11, 16), ymd(2024, 11, 23))).data,
            "Frg11301.txt");
  // The digit is the quarter of the month in which the period closes: the 7th gives 1, the 15th
  // gives 2, the 23rd gives 3 and the month's end gives 4.
  EXPECT_EQ(*period_part("4", ymd(2024, 11, 1), ymd(2024, 11, 7)), "111");
  EXPECT_EQ(*period_part("4", ymd(2024, 11, 8), ymd(2024, 11, 15)), "112");
  EXPECT_EQ(*period_part("4", ymd(2024, 2, 24), ymd(2024, 2, 29)), "024");
  EXPECT_EQ(*period_part("2", ymd(2024, 2, 1), ymd(2024, 2, 15)), "022");
  EXPECT_EQ(*period_part("2", ymd(2024, 2, 16), ymd(2024, 2, 29)), "024");

  const file_pair tb = tb_path_names("034"), c = c_root_names("034"), e = e_report_names("034");
  EXPECT_EQ(tb.header, "Fej.txt");
  EXPECT_EQ(c.header + " " + c.data, "Fej03401.txt Frg03401.txt");
  EXPECT_EQ(e.header + " " + e.data, "FEJ03401.txt FRG03401.txt");
  // The number follows the period part as two digits, and the flag decides whether the header
  // carries it too.
  EXPECT_EQ(drive_names("034", 2, false).header + " " + drive_names("034", 2, false).data,
            "Fej.txt Frg03402.txt");
  EXPECT_EQ(drive_names("034", 1, true).header, "Fej03401.txt");
}

TEST(SettlementFileNames, NoLetterNoNames) {
  // Other counts give an empty optional, so test it before dereferencing.
  for (const char* tbdb : {"3", "", "x", "0"})
    EXPECT_FALSE(period_part(tbdb, ymd(2024, 3, 1), ymd(2024, 3, 31))) << tbdb;
  const message m = period_letter_error("3");
  EXPECT_EQ(m.text, "Elszámolások száma: 3");
  EXPECT_EQ(m.title, "Hiba a feldolgozásban!!!");
  EXPECT_EQ(m.icon, mb_icon::stop);
}

}  // namespace
}  // namespace balnex::settlement
