/*
 * Checks the validation of nine-digit TAJ numbers by their check digit. A blank number passes, and
 * so do trailing blanks.
 */
#include "routines/taj.h"

#include <gtest/gtest.h>

#include <string>

namespace balnex {
namespace {

// 3*(1+3+5+7) + 7*(2+4+6+8) = 188: the check digit of 12345678 is 8.
constexpr const char* valid = "123456788";

TEST(TAJELL, EmptyAndValidNumbers) {
  EXPECT_TRUE(TAJELL(""));
  EXPECT_TRUE(TAJELL("         "));
  EXPECT_TRUE(TAJELL(valid));
  // The weighted sum is 0, and so is the check digit.
  EXPECT_TRUE(TAJELL("000000000"));
  EXPECT_TRUE(TAJELL("123456788   "));  // trailing blanks of a field
}

TEST(TAJELL, AnyChangedDigitIsCaught) {
  for (int pos = 0; pos < 9; ++pos) {
    for (int delta = 1; delta < 10; ++delta) {
      std::string taj = valid;
      // Neither weight, 3 or 7, shares a factor with 10, so changing one digit always alters the
      // sum's last digit.
      taj[pos] = static_cast<char>('0' + (taj[pos] - '0' + delta) % 10);
      EXPECT_FALSE(TAJELL(taj)) << taj;
    }
  }
}

TEST(TAJELL, WrongShapesAreInvalid) {
  for (const char* bad : {"12345678", "12345678a", "1234567888", " 123456788", "12345 788",
                          "12345678 8", "１23456788", "12345678\xC3\xA9"}) {
    EXPECT_FALSE(TAJELL(bad)) << bad;
  }
}

}  // namespace
}  // namespace balnex
