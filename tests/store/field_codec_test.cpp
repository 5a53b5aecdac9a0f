/*
 * Checks the codec that turns raw field bytes into numbers, dates, logicals and text and back.
 * Number and date writers are held against Decimal::to_field and Date::to_yyyymmdd, and the number
 * reader against Decimal::parse, so those define the right answer. Random input covers the broad
 * range, and fixed lists cover rounding, overflow and malformed text. Output fields are filled
 * with a junk character first, so a position the writer skips makes the comparison fail.
 */
#include "store/table/field_codec.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace balnex::store {
namespace {

// The allocation-free writer must give exactly what Decimal::to_field gives.
TEST(field_codec, put_number_is_to_field) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(7);
  // Units are millionths: 1'000'000 is 1, and 5000 is 0.005, the halfway point when two decimals
  // are kept.
  std::vector<std::int64_t> units = {
      0,      1,       -1,        4999,         5000,      -5000,     5001,
      995000, -995000, 1'000'000, -123'456'789, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  for (int i = 0; i < 3000; ++i) {
    std::int64_t u = static_cast<std::int64_t>(rng());
    // Shifting by 0 to 62 bits keeps the sign and varies the size; without it nearly all values
    // would be too large for the narrow fields.
    units.push_back(u >> (rng() % 63));
  }
  for (std::int64_t u : units) {
    const Decimal d = Decimal::from_units(u);
    for (int width : {1, 3, 8, 12, 20}) {
      for (int decimals : {0, 1, 2, 6, 8}) {
        if (decimals > width) continue;
        std::string field(static_cast<std::size_t>(width), '?');
        const bool fits = codec::put_number(field, d, decimals);
        ASSERT_EQ(field, d.to_field(width, decimals)) << u << " " << width << "," << decimals;
        // A number that does not fit is shown by asterisks in the field, and the return value must
        // say the same.
        EXPECT_EQ(fits, field.find('*') == std::string::npos);
      }
    }
  }
}

// The scan's own number reader agrees with Decimal::parse on field texts.
TEST(field_codec, get_number_is_decimal_parse) {
  std::mt19937 rng(11);
  // Blanks, zeros, dots and minus signs are repeated to make them likelier, so that many strings
  // come close to being numbers; the asterisk and the x are there to be refused.
  const std::string_view alphabet = "0000123456789   ..--+*x";
  for (int i = 0; i < 200000; ++i) {
    // Lengths run from 0 to 21, so the empty field is tried too.
    std::string s(rng() % 22, ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    ASSERT_EQ(codec::get_number(s), Decimal::parse(s)) << '"' << s << '"';
  }
  // The first two straddle the 64-bit limit, 9223372036854775807 millionths. The ones with seven
  // or eight decimals lie at or just below half a millionth, where rounding decides.
  for (std::string_view s : {"9223372036854.775807", "9223372036854.775808",
                             "-9223372036854.775807", "9223372036855", "00000000000000000000001.5",
                             "12345678901234567890", "0.0000005", "0.00000049", "  -0.0000005 "})
    EXPECT_EQ(codec::get_number(s), Decimal::parse(s)) << s;
}

TEST(field_codec, numbers_dates_and_logicals_read_back) {
  struct number_case {
    std::string_view bytes;
    std::optional<std::int64_t> units;
  };
  // A blank field reads as 0, whereas asterisks, stray signs, inner blanks and numbers out of
  // range give no value at all.
  const number_case numbers[] = {
      {"        ", 0},
      {"   12.50", 12'500'000},
      {"  -0.01", -10'000},
      {"12      ", 12'000'000},
      {"********", {}},
      {"  1.2.3", {}},
      {" 1 2", {}},
      {"  --1", {}},
      {"   abc", {}},
      {"      -", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& c : numbers) {
    auto got = codec::get_number(c.bytes);
    EXPECT_EQ(got.has_value(), c.units.has_value()) << c.bytes;
    if (got && c.units) {
      EXPECT_EQ(got->units(), *c.units) << c.bytes;
    }
  }
  EXPECT_EQ(codec::get_date("20240229"), Date::from_ymd(2024, 2, 29));
  // Blank and all-zero dates are valid and read as the empty Date; an impossible day such as 29
  // February 2023 gives nullopt instead. Callers can tell the two apart.
  EXPECT_EQ(codec::get_date("        "), Date{});
  EXPECT_EQ(codec::get_date("00000000"), Date{});
  EXPECT_EQ(codec::get_date("20230229"), std::nullopt);
  EXPECT_EQ(codec::get_date("2024-1-1"), std::nullopt);
  std::string d(8, 'x');
  // Year 987 must be padded to four digits, or the month and day would shift.
  codec::put_date(d, *Date::from_ymd(987, 6, 5));
  EXPECT_EQ(d, "09870605");
  for (char c : std::string_view("TtYy")) EXPECT_EQ(codec::get_logical(c), true) << c;
  for (char c : std::string_view("FfNn")) EXPECT_EQ(codec::get_logical(c), false) << c;
  // An unset or unknown logical is nullopt, not false.
  for (char c : std::string_view("? X0")) EXPECT_EQ(codec::get_logical(c), std::nullopt) << c;
}

// The settlement lines' shapes and the edges of the 64-bit range, also
// where the value cannot fit at all or has more decimals than are kept.
TEST(field_codec, put_number_is_to_field_at_the_edges) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  // 999'994'999 and 999'995'000 lie on either side of the midpoint between 999.99 and 1000.00,
  // where a carry makes the number one digit longer.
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
  const struct {
    // Includes a field of no width, fields wider than a 64-bit value needs, and seven decimals
    // although units hold six.
    int width, decimals;
  } shapes[] = {{12, 2}, {14, 6}, {8, 0}, {3, 2}, {0, 2}, {25, 6}, {40, 1}, {10, 7}};
  for (std::int64_t u : units)
    for (const auto& s : shapes) {
      const Decimal d = Decimal::from_units(u);
      std::string field(static_cast<std::size_t>(s.width), '?');
      codec::put_number(field, d, s.decimals);
      EXPECT_EQ(field, d.to_field(s.width, s.decimals))
          << u << " in " << s.width << "," << s.decimals;
    }
}

TEST(field_codec, put_date_is_to_yyyymmdd) {
  // The empty Date is included: it too must overwrite the whole field. The dereferences rely on
  // these dates being real ones.
  for (const Date d : {Date{}, *Date::from_ymd(2024, 3, 1), *Date::from_ymd(1900, 12, 31),
                       *Date::from_ymd(9999, 1, 9), *Date::from_ymd(1, 1, 1)}) {
    std::string field(8, '?');
    codec::put_date(field, d);
    EXPECT_EQ(field, d.to_yyyymmdd());
  }
}

TEST(field_codec, text_is_coded_cut_and_padded) {
  std::string f(6, 'x');
  // Each of the three letters takes one byte in either code page, so three blanks fill the field
  // of six. The same string is used again below, so leftovers of an earlier write would show.
  codec::put_text(f, "Űrő", code_page::cp1250);
  EXPECT_EQ(f, "\xDBr\xF5   ");
  codec::put_text(f, "Űrő", code_page::cp852);
  EXPECT_EQ(f, "\xEBr\x8B   ");
  // Text that is too long loses its end without any mark, unlike a number, which turns into
  // asterisks.
  codec::put_text(f, "abcdefgh", code_page::cp1250);
  EXPECT_EQ(f, "abcdef");
}

}  // namespace
}  // namespace balnex::store
