/*
 * Converts between the maker's texts and the key=value lines of their file. Reading and writing
 * both walk the same key table, so a new row there serves both directions.
 */
#include "routines/maker_info.h"

#include <array>

#include "routines/codepage.h"
#include "routines/settings_file.h"
#include "routines/text_routines.h"

namespace balnex {
namespace {

// No key ends another, since GETINI finds "KEY=" anywhere in the text.
struct key {
  // The key as it stands in the file, without the equals sign. A key such as "mobiltelefon" would
  // break the rule above, as a search for "telefon=" would match inside it.
  std::string_view name;
  std::string maker_info::*text;
};
constexpr std::array<key, 6> keys = {{{"nev", &maker_info::name},
                                      {"cim", &maker_info::address},
                                      {"telefon", &maker_info::phone},
                                      {"fax", &maker_info::fax},
                                      {"email", &maker_info::email},
                                      {"tamogatas", &maker_info::support_phone}}};

std::string line_value(std::string_view value) {
  // Without a line feed, find gives npos and substr takes the whole rest.
  const auto end = value.find('\n');
  return std::string(trim_both(value.substr(0, end)));
}

}  // namespace

bool maker_info::no_contacts() const {
  return address.empty() && phone.empty() && fax.empty() && email.empty() && support_phone.empty();
}

maker_info read_maker_info(const std::filesystem::path& file) {
  maker_info maker;
  for (const key& k : keys) {
    std::string value = line_value(GETINI(file, k.name));
    // An empty value leaves the member alone, which is how the default name survives a missing or
    // blank entry.
    if (!value.empty()) maker.*k.text = std::move(value);
  }
  return maker;
}

std::string maker_file_text(const maker_info& maker) {
  std::string text;
  for (const key& k : keys) {
    text += std::string(k.name) + "=" + from_utf8(maker.*k.text, code_page::cp1250) + "\r\n";
  }
  return text;
}

}  // namespace balnex
