/*
 * Checks the conversion between UTF-8 and the single-byte code pages 1250 and 852, together with
 * the helpers that count, cut and append UTF-8 characters. A table holding each letter's byte in
 * both pages drives the conversion in both directions, and a run over all 256 byte values covers
 * what the table leaves out. The remaining cases fix what happens to characters a page lacks and
 * to malformed UTF-8. The tests share nothing but that constant table and a one-byte string
 * helper.
 */
#include "routines/codepage.h"

#include <gtest/gtest.h>

#include "routines/utf8.h"

namespace balnex {
namespace {

struct letter {
  const char* utf8;
  unsigned char cp1250;
  unsigned char cp852;
};

// Every Hungarian letter outside ASCII, small and capital.
constexpr letter hungarian[] = {
    {"á", 0xE1, 0xA0}, {"Á", 0xC1, 0xB5}, {"é", 0xE9, 0x82}, {"É", 0xC9, 0x90}, {"í", 0xED, 0xA1},
    {"Í", 0xCD, 0xD6}, {"ó", 0xF3, 0xA2}, {"Ó", 0xD3, 0xE0}, {"ö", 0xF6, 0x94}, {"Ö", 0xD6, 0x99},
    {"ő", 0xF5, 0x8B}, {"Ő", 0xD5, 0x8A}, {"ú", 0xFA, 0xA3}, {"Ú", 0xDA, 0xE9}, {"ü", 0xFC, 0x81},
    {"Ü", 0xDC, 0x9A}, {"ű", 0xFB, 0xFB}, {"Ű", 0xDB, 0xEB},
};

std::string byte(unsigned char b) { return std::string(1, static_cast<char>(b)); }

TEST(CodePage, HungarianLettersBothWaysInBothPages) {
  for (const letter& l : hungarian) {
    EXPECT_EQ(to_utf8(byte(l.cp1250), code_page::cp1250), l.utf8);
    EXPECT_EQ(to_utf8(byte(l.cp852), code_page::cp852), l.utf8);
    EXPECT_EQ(from_utf8(l.utf8, code_page::cp1250), byte(l.cp1250)) << l.utf8;
    EXPECT_EQ(from_utf8(l.utf8, code_page::cp852), byte(l.cp852)) << l.utf8;
  }
  EXPECT_EQ(to_utf8("\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p", code_page::cp1250),
            "Árvíztűrő tükörfúrógép");
  EXPECT_EQ(from_utf8("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", code_page::cp852),
            "\xB5RV\xD6ZT\xEBR\x8A T\x9AK\x99RF\xE9R\xE0G\x90P");
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (const code_page page : {code_page::cp1250, code_page::cp852}) {
    const std::string utf8 = to_utf8(all, page);
    // 256 characters from 256 bytes means that even a byte without a character of its own in the
    // page decodes to exactly one.
    EXPECT_EQ(utf8_length(utf8), 256u);
    EXPECT_EQ(from_utf8(utf8, page), all);
  }
}

TEST(CodePage, SomeCharactersOfEachPage) {
  // Byte 0x81 has no character in page 1250 and becomes the control code U+0081, which keeps the
  // round trip lossless.
  EXPECT_EQ(to_utf8("\x80\x8A\x9E\xA0\x81", code_page::cp1250), "€Šž\u00A0\u0081");
  EXPECT_EQ(to_utf8("\xC4\xB3\xDB\xFE\xFF", code_page::cp852), "─│█■\u00A0");
  EXPECT_EQ(to_utf8("abc\n", code_page::cp852), "abc\n");
}

TEST(CodePage, UnrepresentableCharactersBecomeTheReplacement) {
  EXPECT_EQ(from_utf8("ő€", code_page::cp852), "\x8B?");
  // The replacement stands for a character, not a byte: "→" is three bytes long but gives one "_".
  EXPECT_EQ(from_utf8("õ→", code_page::cp1250, '_'), "__");
  EXPECT_EQ(from_utf8("😀", code_page::cp1250), "?");
}

TEST(CodePage, MalformedUtf8IsReadAsLatin1) {
  // A lone 0xE9 is "é" in Latin-1; 0xC3 without its continuation is "Ã".
  EXPECT_EQ(from_utf8("caf\xE9", code_page::cp1250), "caf\xE9");
  // The stray byte is not passed through. It is read as U+00E9 and then encoded, which makes it
  // 0x82 in page 852.
  EXPECT_EQ(from_utf8("caf\xE9", code_page::cp852), "caf\x82");
  EXPECT_EQ(from_utf8("\xC3", code_page::cp1250), "?");
  // C3 A1 is a complete "á". The second A1 is left over, is read as "¡", and page 1250 has no such
  // character.
  EXPECT_EQ(from_utf8("\xC3\xA1\xA1", code_page::cp1250), "\xE1?");
  EXPECT_EQ(from_utf8("\xC0\x80", code_page::cp1250), "??");  // overlong NUL
}

TEST(Utf8, LengthAndSubstringsCountCharacters) {
  EXPECT_EQ(utf8_length(""), 0u);
  EXPECT_EQ(utf8_length("Hétfő"), 5u);
  EXPECT_EQ(utf8_length("€😀a"), 3u);
  EXPECT_EQ(utf8_length("\xE9\xE9\x80"), 3u);  // malformed bytes count one each
  EXPECT_EQ(utf8_length("\xED\xA0\x80"), 3u);  // an encoded surrogate is malformed
  EXPECT_EQ(utf8_substr("Hétfő", 1, 3), "étf");
  EXPECT_EQ(utf8_substr("Hétfő", 4), "ő");
  EXPECT_EQ(utf8_substr("Hétfő", 9), "");
  std::string out;
  for (const char32_t cp : {U'a', U'ő', U'€', U'😀'}) utf8_append(out, cp);
  EXPECT_EQ(out, "aő€😀");
}

}  // namespace
}  // namespace balnex
