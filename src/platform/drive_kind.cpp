/*
 * Turns a digit or a word into a drive kind, trying the digit first and then comparing the word
 * with a fixed table, ASCII letters without regard to case.
 */
#include "platform/drive_kind.h"

#include <array>
#include <utility>

namespace balnex::platform {

namespace {

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<drive_kind> parse_drive_kind(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, drive_kind>, 6> words{{
      {"none", drive_kind::none},
      {"removable", drive_kind::removable},
      {"fixed", drive_kind::fixed},
      {"network", drive_kind::network},
      {"cd", drive_kind::cd},
      {"ram", drive_kind::ram},
  }};
  // The cast relies on the enumerators running from 1 to 6 without a gap: '3' gives fixed. A
  // longer number such as "12" falls through to the words and matches none.
  if (word.size() == 1 && word[0] >= '1' && word[0] <= '6') {
    return static_cast<drive_kind>(word[0] - '0');
  }
  for (const auto& [name, kind] : words) {
    if (equal_ascii_nocase(word, name)) return kind;
  }
  return std::nullopt;
}

}  // namespace balnex::platform
