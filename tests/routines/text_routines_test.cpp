/*
 * Checks the small text helpers: zero filling, counting, splitting, character classes and
 * trimming. Positions and lengths are counted in characters rather than bytes, which the cases
 * with "ő" and "é" prove. Trailing blanks are mostly treated as field padding and ignored, and the
 * exceptions are spelled out case by case. The routines are called directly and share no state.
 */
#include "routines/text_routines.h"

#include <gtest/gtest.h>

namespace balnex {
namespace {

TEST(STRZERO, FillsWithZerosUpToTheWidth) {
  struct row {
    const char* number;
    int width, decimals;
    const char* text;
  };
  // Zeros replace the leading blanks of the right-aligned number, so the sign stays where it was:
  // " -5" becomes "0-5". A number that does not fit gives asterisks.
  const row rows[] = {
      {"7", 2, 0, "07"},    {"2024", 4, 0, "2024"},  {"12", 6, 0, "000012"},
      {"-5", 3, 0, "0-5"},  {"12345", 4, 0, "****"}, {"3.14159", 7, 2, "0003.14"},
      {"2.5", 3, 0, "003"}, {"0", 3, 0, "000"},      {"-5", 2, 0, "-5"},
  };
  for (const row& r : rows)
    EXPECT_EQ(STRZERO(Decimal::parse(r.number).value(), r.width, r.decimals), r.text)
        << r.number << " in " << r.width;
  EXPECT_EQ(STRZERO(42, 5), "00042");
}

TEST(ATCOUNT, CountsEveryOccurrence) {
  EXPECT_EQ(ATCOUNT(",", "a,b,,c"), 3);
  EXPECT_EQ(ATCOUNT("x", "abc"), 0);
  EXPECT_EQ(ATCOUNT("", "abc"), 0);
  // Overlapping matches count: "aa" starts at the first, second and third character.
  EXPECT_EQ(ATCOUNT("aa", "aaaa"), 3);
  EXPECT_EQ(ATCOUNT("ő", "őrző ő"), 3);
  EXPECT_EQ(ATCOUNT("abcd", "abc"), 0);
}

TEST(SZAM, DigitsAndExtraCharacters) {
  EXPECT_TRUE(SZAM(""));
  EXPECT_TRUE(SZAM("   "));
  EXPECT_TRUE(SZAM("0123456789  "));
  EXPECT_FALSE(SZAM("12a"));
  EXPECT_TRUE(SZAM("12a", std::nullopt, "a"));
  EXPECT_TRUE(SZAM("12a", 3, "a"));
  EXPECT_FALSE(SZAM("1 2"));
  // With a length of 3, the letters after the third character are not looked at.
  EXPECT_TRUE(SZAM("123abc", 3));
  EXPECT_FALSE(SZAM("12 ", 3));  // with a length, blanks are checked too
  EXPECT_FALSE(SZAM("12", 3));   // a character that is not there is no digit
  EXPECT_TRUE(SZAM("12", 0));
  EXPECT_TRUE(SZAM("1ő2", 3, "ő"));  // characters, not bytes
  // 0xC5 is the first byte of "ő", but a lone byte must not match part of a character.
  EXPECT_FALSE(SZAM("1ő2", 3, "\xC5"));
}

TEST(TOKEN, SplitsFromTheStartPosition) {
  struct row {
    const char* text;
    int start, field;
    const char* separator;
    const char* result;
  };
  // The start is a character position counted from 1, and fields are counted from there: from
  // position 3 of "a,b,c" the first field is "b". Blanks inside the text are kept, and those at
  // its very end are dropped.
  const row rows[] = {
      {"a,b,c", 1, 1, ",", "a"},       {"a,b,c", 1, 3, ",", "c"},
      {"a,b,c", 1, 4, ",", ""},        {"a,b,c", 1, 0, ",", ""},
      {"a,,c", 1, 2, ",", ""},         {"a,,c", 1, 3, ",", "c"},
      {"a,b,c", 3, 1, ",", "b"},       {"x: a , b  ", 3, 1, ",", " a "},
      {"x: a , b  ", 3, 2, ",", " b"}, {"forg,cikkek,", 1, 2, ",", "cikkek"},
      {"forg,cikkek,", 1, 3, ",", ""}, {"    ", 1, 1, ",", ""},
      {"ő;é;ű", 3, 1, ";", "é"},       {"ő;é;ű", 1, 3, ";", "ű"},
      {"abc", 1, 1, "", "abc"},        {"abc", 9, 1, ",", ""},
  };
  for (const row& r : rows)
    EXPECT_EQ(TOKEN(r.text, r.start, r.field, r.separator), r.result)
        << '"' << r.text << "\" from " << r.start << " field " << r.field;
}

TEST(CharacterClasses, NemszamAlfanumOepAlfanum) {
  // True means that something other than a digit was found, so an empty text gives false.
  EXPECT_FALSE(NEMSZAM(""));
  EXPECT_FALSE(NEMSZAM("123  "));
  EXPECT_TRUE(NEMSZAM("12 3"));
  EXPECT_TRUE(NEMSZAM("12é"));
  EXPECT_TRUE(NEMSZAM("-1"));

  EXPECT_TRUE(ALFANUM("ABC123  "));
  EXPECT_FALSE(ALFANUM("ABc123"));
  // An empty text is refused here but accepted by OEP_ALFANUM, which in turn does not tolerate
  // trailing blanks.
  EXPECT_FALSE(ALFANUM(""));
  EXPECT_FALSE(ALFANUM("   "));
  EXPECT_FALSE(ALFANUM("AB C"));
  EXPECT_FALSE(ALFANUM("ÁB"));

  EXPECT_TRUE(OEP_ALFANUM(""));
  EXPECT_TRUE(OEP_ALFANUM("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_FALSE(OEP_ALFANUM("12345678 "));
  EXPECT_FALSE(OEP_ALFANUM("abcé"));
  EXPECT_FALSE(OEP_ALFANUM("ab-c"));
}

// In these cases a zero, a blank or a missing fifth character gives 5, and another digit or a
// letter gives 6.
TEST(pecslen, FifthCharacterDecides) {
  EXPECT_EQ(pecslen("123401234567890123"), 5);
  EXPECT_EQ(pecslen("123471234567890123"), 6);
  EXPECT_EQ(pecslen("1234 1234567890123"), 5);
  EXPECT_EQ(pecslen("1234A"), 6);
  EXPECT_EQ(pecslen("1234"), 5);
  EXPECT_EQ(pecslen("őőőő0"), 5);  // the fifth character, not the fifth byte
}

TEST(Trim, RightAndBoth) {
  EXPECT_EQ(trim_right("  a b  "), "  a b");
  EXPECT_EQ(trim_both("  a b  "), "a b");
  EXPECT_EQ(trim_both("   "), "");
  EXPECT_EQ(trim_right(""), "");
}

}  // namespace
}  // namespace balnex
