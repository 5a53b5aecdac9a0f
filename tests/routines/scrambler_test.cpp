#include "routines/scrambler.h"

#include <gtest/gtest.h>

#include <set>

#include "routines/codepage.h"

namespace balnex {
namespace {

std::string all_codes_1_to_255() {
  std::string codes;
  for (int b = 1; b < 256; ++b) codes.push_back(static_cast<char>(b));
  return codes;
}

TEST(Scrambler, SubstitutionIsOneToOneAndMovesEveryCharacter) {
  const std::string plain = all_codes_1_to_255();
  const std::string scrambled = DECRYPT(plain);  // DECRYPT is the bare inverse substitution
  EXPECT_EQ(std::set<char>(scrambled.begin(), scrambled.end()).size(), 255u);
  EXPECT_EQ(std::string(1, '\0'), DECRYPT(std::string(1, '\0')));
  // CRYPT changes Ć and drops 143/141 before LF, so check the substitution code by code.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    if (b == 0xC6) continue;
    const std::string s = CRYPT(one);
    ASSERT_EQ(s.size(), 1u);
    // Bytes that are no character in code page 1250 stay, so a scrambled
    // text never holds one and other programs can still decode the table.
    const bool undefined = b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
    EXPECT_EQ(s == one, undefined) << "code " << b;
    EXPECT_EQ(DECRYPT(s), one) << "code " << b;
    if (DECRYPT(one) != "\xC6") {  // Ć would come back as Á
      EXPECT_EQ(CRYPT(DECRYPT(one)), one) << "code " << b;
    }
  }
}

TEST(Scrambler, RoundTripOfEveryCodeInOneText) {
  std::string plain = all_codes_1_to_255();
  const std::string scrambled = CRYPT(plain);
  EXPECT_EQ(scrambled.size(), plain.size());
  plain[0xC6 - 1] = '\xC1';
  EXPECT_EQ(DECRYPT(scrambled), plain);
}

TEST(Scrambler, CryptNormalisesBeforeSubstituting) {
  EXPECT_EQ(DECRYPT(CRYPT("\xC6rp\xE1"
                          "d")),
            "\xC1rp\xE1"
            "d");  // Ćrpád becomes Árpád
  EXPECT_EQ(DECRYPT(CRYPT("ab\x8F\ncd\x8D\nef")), "abcdef");
  EXPECT_EQ(DECRYPT(CRYPT("\x8F\x8F\n\n")), "\x8F\n");  // one pass, as a replace-all does
  EXPECT_EQ(DECRYPT(CRYPT("a\x8F\x8D\n")), "a\x8F");
  EXPECT_EQ(DECRYPT(CRYPT("a\nb\x8Fz")), "a\nb\x8Fz");
  EXPECT_EQ(CRYPT(""), "");
}

TEST(Scrambler, TextConveniences) {
  const std::string name = "Gyógyfürdő Kft. ŐŰ 204749";
  const std::string scrambled = CRYPT_text(name);
  EXPECT_EQ(scrambled.size(), utf8_length(name));
  EXPECT_EQ(scrambled.find(' '), std::string::npos);
  EXPECT_EQ(DECRYPT_text(scrambled), name);
  EXPECT_EQ(DECRYPT_text(scrambled + "      "), name);  // padding of a wider field
  EXPECT_EQ(DECRYPT_text(CRYPT_text("Ćuk")), "Áuk");
}

TEST(Scrambler, PrintableTextNeverScramblesToControlCodes) {
  std::string printable;
  for (int b = 0x20; b < 256; ++b)
    if (b != 0x7F) printable.push_back(static_cast<char>(b));
  for (const char c : CRYPT(printable))
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x21) << static_cast<int>(c);
}

}  // namespace
}  // namespace balnex
