/*
 * Checks a fixed-point number stored as a 64-bit count of millionths. Text is parsed into units,
 * and the units are rounded, calculated with and written back as fixed-width field, screen or file
 * text. Halves round away from zero throughout, in parsing, rounding, output, multiplication and
 * division alike. Bad text gives nullopt, a number too wide for its field gives asterisks, and
 * arithmetic that cannot be represented throws.
 */
#include "routines/decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace balnex {
namespace {

// For literals known to be good: value() throws on text that does not parse, so a typo cannot pass
// as zero.
Decimal dec(std::string_view text) { return Decimal::parse(text).value(); }

TEST(Decimal, ParseAcceptsTypedAndStoredForms) {
  struct row {
    const char* text;
    std::int64_t units;
  };
  // Units are millionths, so "12" is 12'000'000. Blank text is zero rather than an error, and both
  // the point and the comma work as decimal sign.
  const row rows[] = {
      {"", 0},
      {"     ", 0},
      {"12", 12'000'000},
      {"  -12.50 ", -12'500'000},
      {"+3,25", 3'250'000},
      {".5", 500'000},
      {"5.", 5'000'000},
      {"-0.000001", -1},
      {"0.0000005", 1},  // the seventh decimal rounds half away from zero
      {"-0.0000005", -1},
      {"0.00000049", 0},
      {"000000000000000000000042", 42'000'000},
      {"9223372036854.775807", std::numeric_limits<std::int64_t>::max()},
  };
  for (const row& r : rows) {
    const auto d = Decimal::parse(r.text);
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(d.has_value()) << '"' << r.text << '"';
    EXPECT_EQ(d->units(), r.units) << '"' << r.text << '"';
  }
}

TEST(Decimal, ParseRejectsWhatIsNoNumber) {
  // "9223372036854.775808" is a single unit above the largest 64-bit value, the one the accepting
  // test still parses.
  for (const char* bad : {"abc", "1a", "**", "--1", "+-1", "1.2.3", "1,2.3", ".", "-", "1 000",
                          "- 5", "9223372036854.775808", "99999999999999999999"}) {
    EXPECT_EQ(Decimal::parse(bad), std::nullopt) << '"' << bad << '"';
  }
}

TEST(Decimal, RoundsHalfAwayFromZero) {
  struct row {
    const char* value;
    int decimals;
    const char* rounded;
  };
  // A negative number of decimals rounds to the left of the point: 125 to -1 decimals is 130.
  const row rows[] = {
      {"0.5", 0, "1"},      {"-0.5", 0, "-1"},  {"1.5", 0, "2"},      {"2.5", 0, "3"},
      {"-2.5", 0, "-3"},    {"0.49", 0, "0"},   {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"},
      {"2.344", 2, "2.34"}, {"125", -1, "130"}, {"-125", -1, "-130"}, {"1.234567", 6, "1.234567"},
  };
  for (const row& r : rows)
    EXPECT_EQ(dec(r.value).round(r.decimals), dec(r.rounded)) << r.value << " to " << r.decimals;
  EXPECT_EQ(dec("0.5").round_to_integer(), 1);
  EXPECT_EQ(dec("-0.5").round_to_integer(), -1);
  EXPECT_EQ(dec("-1.49").round_to_integer(), -1);
}

TEST(Decimal, FieldText) {
  struct row {
    const char* value;
    int width, decimals;
    const char* field;
  };
  // Rounding comes before the width check: 99.995 becomes 100.00, six characters, and overflows a
  // width of 5, while 99.994 still fits. A value that rounds to zero loses its minus sign, and the
  // sign otherwise takes up a place.
  const row rows[] = {
      {"12345", 4, 0, "****"},    {"1234", 4, 0, "1234"},    {"12", 6, 0, "    12"},
      {"-0.5", 5, 2, "-0.50"},    {"-0.5", 4, 2, "****"},    {"0.5", 4, 2, "0.50"},
      {"-5", 3, 0, " -5"},        {"-123", 3, 0, "***"},     {"2.345", 12, 2, "        2.35"},
      {"-2.345", 6, 2, " -2.35"}, {"-0.004", 5, 2, " 0.00"}, {"99.995", 5, 2, "*****"},
      {"99.994", 5, 2, "99.99"},  {"7", 1, 0, "7"},          {"0", 0, 0, ""},
      {"1.5", 3, 0, "  2"},       {"3", 8, 3, "   3.000"},
  };
  for (const row& r : rows)
    EXPECT_EQ(dec(r.value).to_field(r.width, r.decimals), r.field)
        << r.value << " in N(" << r.width << "," << r.decimals << ")";
}

TEST(Decimal, ScreenAndFileText) {
  EXPECT_EQ(dec("1234567.891").to_screen(2), "1 234 567,89");
  EXPECT_EQ(dec("-5").to_screen(2), "-5,00");
  EXPECT_EQ(dec("-1234").to_screen(0), "-1 234");
  EXPECT_EQ(dec("123456").to_screen(0), "123 456");
  EXPECT_EQ(dec("0.125").to_screen(2), "0,13");
  EXPECT_EQ(dec("-0.001").to_screen(2), "0,00");
  EXPECT_EQ(dec("1234567.891").to_file(2), "1234567.89");
  EXPECT_EQ(dec("-0.5").to_file(0), "-1");
  EXPECT_EQ(dec("12").to_file(8), "12.00000000");
}

TEST(Decimal, FieldTextReadsBackToTheRoundedValue) {
  for (const char* v : {"0", "-0.5", "1234.5678", "-9999.99", "0.005", "123456789.123456"}) {
    for (int decimals : {0, 2, 6}) {
      const Decimal d = dec(v);
      // Width 20 has room for the longest value here. With a narrower field the asterisks would
      // not parse back.
      EXPECT_EQ(Decimal::parse(d.to_field(20, decimals)), d.round(decimals)) << v;
      EXPECT_EQ(Decimal::parse(d.to_file(decimals)), d.round(decimals)) << v;
    }
  }
}

TEST(Decimal, Arithmetic) {
  EXPECT_EQ(dec("1.25") + dec("2.5"), dec("3.75"));
  EXPECT_EQ(dec("1.25") - dec("2.5"), dec("-1.25"));
  EXPECT_EQ(dec("1000") * dec("0.27"), dec("270"));
  // The exact product is half a millionth, so the result has to be rounded to a whole unit.
  EXPECT_EQ(dec("0.000001") * dec("0.5"), dec("0.000001"));  // half a unit rounds away
  EXPECT_EQ(dec("-0.000001") * dec("0.5"), dec("-0.000001"));
  EXPECT_EQ(dec("0.000001") * dec("0.4"), dec("0"));
  EXPECT_EQ(dec("100") / dec("3"), dec("33.333333"));
  EXPECT_EQ(dec("200") / dec("3"), dec("66.666667"));
  EXPECT_EQ(dec("-200") / dec("3"), dec("-66.666667"));
  // Evaluated from left to right: 12700 * 100 = 1270000, and 1270000 / 127 is exactly 10000.
  EXPECT_EQ(dec("12700") * 100 / 127, dec("10000"));  // net of a gross amount at 27 %
  EXPECT_EQ(Decimal(5), Decimal::from_integer(5));
  EXPECT_EQ(-dec("2.5"), dec("-2.5"));
  Decimal sum;
  sum += dec("0.1");
  sum += dec("0.2");
  // Exact in millionths, where binary floating point would miss 0.3 slightly.
  EXPECT_EQ(sum, dec("0.3"));
  EXPECT_LT(dec("-0.000001"), Decimal{});
}

TEST(Decimal, FailuresThrow) {
  const Decimal big = Decimal::from_units(std::numeric_limits<std::int64_t>::max());
  EXPECT_THROW((void)(dec("1") / Decimal{}), std::domain_error);
  EXPECT_THROW((void)(big + dec("0.000001")), std::overflow_error);
  // One unit less than -big is still the smallest 64-bit value, so it takes two units to leave the
  // range.
  EXPECT_THROW((void)(-big - dec("0.000002")), std::overflow_error);
  EXPECT_THROW((void)(big * dec("2")), std::overflow_error);
  EXPECT_THROW((void)(big / dec("0.5")), std::overflow_error);
  // Ten trillion times a million units is 10^19, above the 64-bit limit of about 9.22 * 10^18.
  EXPECT_THROW((void)Decimal::from_integer(10'000'000'000'000), std::overflow_error);
  // The fraction .775807 rounds up to 9223372036855, which is more than the largest value.
  EXPECT_THROW((void)big.round(0), std::overflow_error);
  EXPECT_THROW((void)dec("1").to_field(5, -1), std::invalid_argument);
}

}  // namespace
}  // namespace balnex
