// The line builder's own number and date writers must give exactly the
// texts of Decimal::to_field and Date::to_yyyymmdd, which the fund reads.
#include "settlement/field_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace balnex::settlement {
namespace {

// Compares the two writers over the full cross of 20 values and 8 shapes, 160 pairs. No expected
// text is written out, so a change in Decimal::to_field has to be followed in number_field.
TEST(FieldText, NumbersMatchTheGeneralWriter) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  // Neighbours one unit apart, such as 4'999 and 5'000, bring out a difference in rounding, on
  // both sides of zero. The smallest value is the hard one: its positive counterpart does not fit
  // into 64 bits, so it cannot simply be negated to get its digits.
  const std::int64_t units[] = {0,
                                1,
                                4'999,
                                5'000,
                                -4'999,
                                -5'000,
                                -1,
                                1'000'000,
                                -1'000'000,
                                185'000'000,
                                5'005'000,
                                -5'005'000,
                                999'994'999,
                                999'995'000,
                                123'456'789'012,
                                -999'999'999'995'000,
                                max,
                                min,
                                max - 1,
                                min + 1};
  // Widths 0 and 3 are too small for many of the values, as 1.00 already takes four characters;
  // the two writers must agree on those as well.
  const struct {
    int width, decimals;
  } shapes[] = {{12, 2}, {14, 6}, {8, 0}, {3, 2}, {0, 2}, {25, 6}, {40, 1}, {10, 7}};
  for (std::int64_t u : units)
    for (const auto& s : shapes) {
      const Decimal d = Decimal::from_units(u);
      EXPECT_EQ(number_field(d, s.width, s.decimals), d.to_field(s.width, s.decimals))
          << u << " in " << s.width << "," << s.decimals;
    }
}

TEST(FieldText, DatesMatchTheGeneralWriter) {
  // Covers the empty date and the years 1 and 9999, with months and days that need a leading zero.
  for (const Date d : {Date{}, *Date::from_ymd(2024, 3, 1), *Date::from_ymd(1900, 12, 31),
                       *Date::from_ymd(9999, 1, 9), *Date::from_ymd(1, 1, 1)})
    EXPECT_EQ(yyyymmdd(d), d.to_yyyymmdd());
}

}  // namespace
}  // namespace balnex::settlement
