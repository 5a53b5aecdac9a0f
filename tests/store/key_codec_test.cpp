// Order-preserving forms of numbers, dates and logicals.
#include "store/index/key_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace balnex::store {
namespace {

key_bytes number_text(std::string_view text) {
  key_bytes k;
  encode_number_text(text, k);
  return k;
}

// In a compound key the next part follows directly. If one number's form began another's, the
// bytes of that next part would decide between the two numbers. The size test comes first, so
// first() stays within b.
bool is_proper_prefix(const key_bytes& a, const key_bytes& b) {
  return a.size() < b.size() && compare_keys(a.span(), b.span().first(a.size())) == 0;
}

TEST(key_codec, numbers_order_by_value_and_no_form_is_a_prefix_of_another) {
  // Ascending; texts on one line are the same value.
  const std::vector<std::vector<std::string>> ascending = {
      {"-99999999999999999999"},
      {"-1000000.00"},
      {"-12.50", "  -12.5", "-012.500"},
      {"-12.05"},
      {"-12"},
      {"-1.1"},
      {"-1"},
      {"-0.51"},
      {"-0.5"},
      {"-0.000001"},
      {"0", "", "     ", "0.00", "-0.00", "*****", "1x"},
      {"0.000001"},
      {"0.5", ".5"},
      {"0.51"},
      {"1", "1.", "+1", "1,00"},
      {"1.1"},
      {"9.99"},
      {"10", "10.00"},
      {"10.5"},
      {"100"},
      {"1000000.00"},
      {"99999999999999999999"},
  };
  // Each text carries the rank of its line, so texts of one line must give identical keys. Rank 10
  // includes blanks, "*****" and "1x": text that is not a number gets the key of zero. A comma
  // works as a decimal point, as in "1,00".
  std::vector<std::pair<std::size_t, key_bytes>> keys;
  for (std::size_t rank = 0; rank < ascending.size(); ++rank)
    for (const std::string& text : ascending[rank]) keys.push_back({rank, number_text(text)});
  // Each pair is tried in both directions and each key against itself, which also checks that the
  // comparison is symmetric.
  for (const auto& [ra, ka] : keys)
    for (const auto& [rb, kb] : keys) {
      int c = compare_keys(ka, kb);
      int want = ra < rb ? -1 : (ra > rb ? 1 : 0);
      ASSERT_EQ(c < 0 ? -1 : (c > 0 ? 1 : 0), want) << "ranks " << ra << " and " << rb;
      ASSERT_FALSE(is_proper_prefix(ka, kb)) << "ranks " << ra << " and " << rb;
    }
}

TEST(key_codec, decimal_integer_and_scaled_values_match_their_field_text) {
  struct row {
    std::string text;
    key_bytes other;
  };
  auto number = [](Decimal d) {
    key_bytes k;
    encode_number(d, k);
    return k;
  };
  auto integer = [](std::int64_t v) {
    key_bytes k;
    encode_integer(v, k);
    return k;
  };
  auto scaled = [](std::int64_t v, int decimals) {
    key_bytes k;
    encode_scaled(v, decimals, k);
    return k;
  };
  // Decimal units are millionths, and a scaled value carries its own number of decimals: 1'234'567
  // with 4 is 123.4567. The smallest integers are included because their magnitude does not fit
  // the signed type, so simply negating them would overflow.
  const std::vector<row> rows = {
      {"12.50", number(Decimal::from_units(12'500'000))},
      {"-0.000001", number(Decimal::from_units(-1))},
      {"0", number(Decimal{})},
      {"-9223372036854.775808", number(Decimal::from_units(INT64_MIN))},
      {"-2147483648", integer(INT32_MIN)},
      {"2147483647", integer(INT32_MAX)},
      {"123.4567", scaled(1'234'567, 4)},
      {"-0.0001", scaled(-1, 4)},
  };
  for (const row& r : rows) EXPECT_EQ(number_text(r.text), r.other) << r.text;
}

TEST(key_codec, dates_order_with_the_empty_date_first_and_logicals_false_first) {
  auto date_field = [](std::string_view text) {
    key_bytes k;
    encode_date_field(text, k);
    return k;
  };
  auto date = [](Date d) {
    key_bytes k;
    encode_date(d, k);
    return k;
  };
  // Blanks, zeros and text that is no date share the key of the empty Date, so an unreadable field
  // sorts with the empty ones instead of failing.
  EXPECT_EQ(date_field("        "), date(Date{}));
  EXPECT_EQ(date_field("00000000"), date(Date{}));
  EXPECT_EQ(date_field("2024 1 5"), date(Date{}));  // not a date: empty
  EXPECT_EQ(date_field("20240105"), date(*Date::from_ymd(2024, 1, 5)));
  // Even the first day of year 1 must come after the empty date.
  EXPECT_LT(compare_keys(date_field("        "), date_field("00010101")), 0);
  EXPECT_LT(compare_keys(date_field("19991231"), date_field("20000101")), 0);
  EXPECT_LT(compare_keys(date_field("20240131"), date_field("20240201")), 0);

  auto logical = [](char c) {
    key_bytes k;
    encode_logical_field(c, k);
    return k;
  };
  // T and Y in either case count as true. A blank and "?" fall on the false side, so an unset
  // field sorts with false.
  for (char f : std::string("FfNn ?"))
    for (char t : std::string("TtYy")) EXPECT_LT(compare_keys(logical(f), logical(t)), 0);
  EXPECT_EQ(logical('T'), logical('y'));
  EXPECT_EQ(logical(' '), logical('F'));
}

}  // namespace
}  // namespace balnex::store
