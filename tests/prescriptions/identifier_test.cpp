/*
 * Covers what can be read out of a prescription identifier without any table: whether it is valid,
 * whether it marks a blank form, and which doctor's stamp it carries. Leaving the box first turns
 * umlauts into zeros and only then checks the result. The fifth character decides the stamp's
 * length, and stamp_leave needs that length to complete what was typed.
 */
#include "prescriptions/identifier.h"

#include <gtest/gtest.h>

#include "prescriptions/stamp.h"

namespace balnex::prescriptions {
namespace {

struct identifier_case {
  const char* typed;
  bool passes;
};

// The first 17 characters are weighted 3 and 1 in turn, and the last digit of the sum must equal
// the 18th. For 212301234567890102 the sum is 102, so the check digit is 2 and an ending of 3 is
// refused. An identifier of blanks counts as empty and passes.
TEST(orvell, takes_an_empty_identifier_and_eighteen_characters_from_21_with_their_check_digit) {
  const identifier_case cases[] = {
      {"", true},
      {"                  ", true},
      {"210000000000000007", true},  // 2 × 3 + 1 × 1
      {"212301234567890102", true},
      {"212376543210000152", true},
      {"212301234567890103", false},  // check digit off by one
      {"210000000000000000", false},
      {"222301234567890102", false},   // does not start with 21
      {"21230123456789010", false},    // 17 characters
      {"2123012345678901022", false},  // 19
      {" 212301234567890102 ", true},  // blanks around are trimmed
      {"2123A1234567890102", true},    // a letter counts 0, as the 0 it stands for
      {"2123A1234567890100", false},
  };
  for (const auto& c : cases) EXPECT_EQ(orvell(c.typed), c.passes) << '"' << c.typed << '"';
}

TEST(identifier_leave, turns_o_umlauts_into_zeros_then_checks) {
  // Typed on the Hungarian keyboard, where "ö" shares the 0 key.
  const identifier_left typed = identifier_leave("2123ö12345678901ö2", false);
  EXPECT_EQ(typed.identifier, "212301234567890102");
  EXPECT_EQ(typed.result.kind, verdict::pass);
  // Only ö and Ö are converted; ő and Ó stay as they are.
  EXPECT_EQ(o_umlaut_to_zero("ÖöőÓ0"), "00őÓ0");

  const identifier_left wrong = identifier_leave("212301234567890103", false);
  EXPECT_EQ(wrong.result.kind, verdict::block);
  EXPECT_EQ(wrong.result.shown.text, "Hibás orvoskód!");
  EXPECT_EQ(wrong.result.shown.title, "");
  EXPECT_EQ(wrong.result.shown.icon, mb_icon::exclamation);
  // Developer mode skips the check.
  EXPECT_EQ(identifier_leave("212301234567890103", true).result.kind, verdict::pass);
}

// Both 4 and 5 in the 17th place give the label, while 0 does not. The 16-character sample ends in
// 4 yet gets none, because the position counts and not the ending.
TEST(bianko, reads_the_seventeenth_character) {
  EXPECT_EQ(bianko("212301234567890144"), "Biankó vény");
  EXPECT_EQ(bianko("212376543210000152"), "Biankó vény");
  EXPECT_EQ(bianko("212301234567890102"), "");
  EXPECT_EQ(bianko("2123012345678904"), "");  // no 17th character
  EXPECT_EQ(bianko(""), "");
}

// A 0 in the fifth place means the next five digits are the stamp, and a 7 means the next six.
// "00" is then appended as the suffix, so 12345 becomes 1234500, while eorvos keeps the bare
// digits.
TEST(derive_stamp, takes_five_or_six_digits_from_the_identifier_by_its_fifth_character) {
  const auto five = derive_stamp("212301234567890102");
  ASSERT_TRUE(five);
  EXPECT_EQ(five->length, 5);
  EXPECT_EQ(five->stamp, "1234500");
  EXPECT_EQ(five->eorvos, "12345");
  const auto six = derive_stamp("212376543210000152");
  ASSERT_TRUE(six);
  EXPECT_EQ(six->length, 6);
  EXPECT_EQ(six->stamp, "65432100");
  EXPECT_EQ(six->eorvos, "654321");
  EXPECT_FALSE(derive_stamp("   "));  // an empty identifier leaves a typed stamp alone
  EXPECT_EQ(stamp_box(5).mask, "99999/99");
  // The box holds the stamp digits, a slash and a two-digit suffix, so the limit is the length
  // plus 3.
  EXPECT_EQ(stamp_box(5).max_length, 8);
  EXPECT_EQ(stamp_box(6).mask, "999999/99");
  EXPECT_EQ(stamp_box(6).max_length, 9);
  EXPECT_EQ(specialist_stamp_mask("212301234567890102"), "99999");
  EXPECT_EQ(specialist_stamp_mask("212376543210000152"), "999999");
}

struct stamp_case {
  const char* typed;
  int length;
  const char* stored;
  bool warns;
};

// The same number of digits means different things for the two lengths: seven are a complete stamp
// for length 5, but for length 6 they are a stamp with a one-digit suffix, so 6543217 becomes
// 65432107. A text that fits neither form is kept as typed and only warned about.
TEST(stamp_leave, normalises_by_length_and_warns_of_any_other) {
  const stamp_case cases[] = {
      {"12345", 5, "1234500", false},
      {"123457", 5, "1234507", false},   // a one-digit suffix gets its leading zero
      {"12345/7", 5, "1234507", false},  // as the masked box gives it
      {" 1234512 ", 5, "1234512", false},
      {"12345/12", 5, "1234512", false},
      {"1234", 5, "1234", true},
      {"12345123", 5, "12345123", true},
      {"", 5, "", true},
      {"654321", 6, "65432100", false},
      {"6543217", 6, "65432107", false},
      {"654321/07", 6, "65432107", false},
      {"12345", 6, "12345", true},
      {"654321123", 6, "654321123", true},
  };
  for (const auto& c : cases) {
    const stamp_left left = stamp_leave(c.typed, c.length);
    EXPECT_EQ(left.stamp, c.stored) << c.typed;
    EXPECT_EQ(left.result.kind, c.warns ? verdict::warn : verdict::pass) << c.typed;
    if (c.warns) {
      EXPECT_EQ(left.result, leave_verdict::warn(exclamation("Hibás pecsét!")));
    }
  }
}

}  // namespace
}  // namespace balnex::prescriptions
