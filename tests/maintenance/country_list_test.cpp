// The country list and the two small readers it rests on: the message
// catalogue (.mo) and the flat JSON objects.
#include "maintenance/template/country_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "maintenance/template/flat_json.h"
#include "maintenance/template/mo_catalogue.h"

namespace balnex::maintenance {
namespace {

// A catalogue's bytes as msgfmt lays them out (without a hash table).
std::string mo_bytes(const std::vector<std::pair<std::string, std::string>>& messages, bool big) {
  std::string out;
  // Appends four bytes in the chosen order: 28 becomes 00 00 00 1C with big set (shifts 24, 16, 8,
  // 0) and 1C 00 00 00 without.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big ? 24 - 8 * i : 8 * i;
      out += char((v >> shift) & 0xFF);
    }
  };
  const auto n = std::uint32_t(messages.size());
  // The header is seven words, 28 bytes, followed by two tables with 8 bytes a message. For one
  // message the originals start at 28, the translations at 36 and the strings at 44.
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  std::uint32_t next = translations + 8 * n;
  std::string strings;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> orig_at, trans_at;
  for (const auto& [id, text] : messages) {
    // The length leaves out the closing NUL, and the offset counts from the start of the file. It
    // must be taken before the string is appended, while strings.size() is still its start.
    orig_at.emplace_back(std::uint32_t(id.size()), next + std::uint32_t(strings.size()));
    strings += id + '\0';
  }
  for (const auto& [id, text] : messages) {
    trans_at.emplace_back(std::uint32_t(text.size()), next + std::uint32_t(strings.size()));
    strings += text + '\0';
  }
  // The magic number goes out in the file's own byte order, which is how a reader can tell the two
  // apart.
  u32(0x950412de);
  u32(0);
  u32(n);
  u32(originals);
  u32(translations);
  u32(0);
  u32(0);
  // Both tables must follow the header directly and in this order, or the offsets worked out above
  // would be wrong.
  for (const auto& [len, off] : orig_at) u32(len), u32(off);
  for (const auto& [len, off] : trans_at) u32(len), u32(off);
  return out + strings;
}

TEST(mo_catalogue, reads_both_byte_orders_and_keeps_only_plain_messages) {
  // Only Germany, Hungary and file count as plain. The entry with the empty id, the one with a
  // context before \x04 and the untranslated one are dropped. The plural entry holds a NUL, hence
  // the explicit lengths: "file" 4 + 1 + "files" 5 = 10, and 13 for the Hungarian, where á takes
  // two bytes.
  const std::vector<std::pair<std::string, std::string>> messages = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"},
      {"Germany", "Németország"},
      {"Hungary", "Magyarország"},
      {std::string("file\0files", 10), std::string("fájl\0fájlok", 13)},
      {"menu\x04Open", "Megnyitás"},
      {"Untranslated", ""},
  };
  for (bool big : {false, true}) {
    const mo_catalogue c = mo_catalogue::parse(mo_bytes(messages, big), "test.mo");
    EXPECT_EQ(c.size(), 3u);
    EXPECT_EQ(c.find("Hungary"), "Magyarország");
    EXPECT_EQ(c.find("Germany"), "Németország");
    // A plural message is found by its singular, and only the first translated form comes back.
    EXPECT_EQ(c.find("file"), "fájl");
    EXPECT_EQ(c.find("Open"), std::nullopt);
    EXPECT_EQ(c.find("Untranslated"), std::nullopt);
  }
}

TEST(mo_catalogue, refuses_what_is_not_a_catalogue) {
  const std::string good = mo_bytes({{"Hungary", "Magyarország"}}, false);
  std::string wrong_magic = good;
  wrong_magic[0] = 'x';
  std::string string_outside = good;
  // Byte 40 is the low byte of that offset. It turns 52 into 127, past the end of the 66-byte
  // file.
  string_outside[28 + 8 * 1 + 4] = char(0x7F);  // the translation's offset
  // Twenty bytes end inside the 28-byte header.
  for (const std::string& bytes : {good.substr(0, 20), wrong_magic, string_outside}) {
    EXPECT_THROW(mo_catalogue::parse(bytes, "bad.mo"), std::runtime_error);
  }
  EXPECT_THROW(mo_catalogue::read("/nonexistent/x.mo"), std::runtime_error);
}

TEST(flat_json, hands_back_objects_of_strings_with_escapes_decoded) {
  // An object is handed back only if all its values are strings. The outer one and the third list
  // entry fail that, but the object nested in the third still counts.
  const auto objects = flat_json_objects(R"({"list": [
      {"numeric": "384", "name": "C\u00f4te d'Ivoire"},
      {"name": "A \"quoted\" \\ name", "x": "\ud83c\udded"},
      {"numeric": "1", "nested": {"a": "b"}, "n": 5}
    ], "count": 3, "ok": true, "none": null})");
  ASSERT_EQ(objects.size(), 3u);  // the two flat ones and {"a": "b"}
  EXPECT_EQ(objects[0].at("name"), "Côte d'Ivoire");
  EXPECT_EQ(objects[1].at("name"), "A \"quoted\" \\ name");
  // The surrogate pair D83C DDED is one character, U+1F1ED, and must become four UTF-8 bytes, not
  // two separate sequences.
  EXPECT_EQ(objects[1].at("x"), "\xF0\x9F\x87\xAD");
  EXPECT_EQ(objects[2].at("a"), "b");
  // In turn: an unclosed object, a missing colon, an unknown escape, text after the end, and no
  // text.
  for (const char* bad : {R"({"a": "b")", R"({"a" "b"})", R"(["a\q"])", R"({"a": "b"} x)", ""}) {
    EXPECT_THROW(flat_json_objects(bad), std::runtime_error) << bad;
  }
}

TEST(country_list, fits_names_to_code_page_1250) {
  // Letters the code page lacks lose their accent (Å, ã), those it has stay (é, Ő, ç). What has no
  // base letter becomes one '?' per character, not per UTF-8 byte.
  const std::pair<const char*, const char*> cases[] = {
      {"Åland-szigetek", "Aland-szigetek"},
      {"São Tomé és Príncipe", "Sao Tomé és Príncipe"},
      {"Magyarország, Őrség, Curaçao", "Magyarország, Őrség, Curaçao"},
      {"中国", "??"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(fit_to_1250(in), out) << in;
}

TEST(country_list, every_country_once_in_hungarian_order) {
  const std::vector<country> list = hungarian_country_list();
  EXPECT_EQ(list.size(), 249u);
  std::set<std::string> codes;
  for (const country& c : list) {
    EXPECT_EQ(c.code.size(), 3u);
    EXPECT_TRUE(std::all_of(c.code.begin(), c.code.end(), ::isdigit)) << c.code;
    // insert tells in second whether the code was new, so a repeated country fails here.
    EXPECT_TRUE(codes.insert(c.code).second) << c.code;
  }
  // Gives the index in the list, or list.size() for a name that is not there.
  auto position = [&](std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const country& c) { return c.name == name; }) -
           list.begin();
  };
  const auto hu = std::find_if(list.begin(), list.end(), [](const country& c) { return c.code == "348"; });
  ASSERT_NE(hu, list.end());
  EXPECT_EQ(hu->name, "Magyarország");
  // Hungarian order: "Csehország" after every "C..." name such as "Costa
  // Rica", "Örményország" after "Orosz Föderáció".
  EXPECT_LT(position("Costa Rica"), position("Csehország"));
  EXPECT_LT(position("Orosz Föderáció"), position("Örményország"));
  // Rules out the value for a missing name, with which the comparison above would hold without
  // proving anything.
  EXPECT_LT(position("Örményország"), std::ptrdiff_t(list.size()));
}

TEST(country_list, missing_sources_are_reported) {
  country_sources wrong;
  // Only the code list is pointed elsewhere; the other sources keep their defaults.
  wrong.codes = "/nonexistent/iso_3166-1.json";
  EXPECT_THROW(hungarian_country_list(wrong), std::runtime_error);
}

}  // namespace
}  // namespace balnex::maintenance
