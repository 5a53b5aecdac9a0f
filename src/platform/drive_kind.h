// drive_kind: what sits behind a drive letter, numbered as the program
// numbers it (the digits of PERIFERIA's kind string and of the drive map).
//
// Owned here so that the drive service, the drive map file and the drive
// routines agree on one numbering.
#pragma once

#include <optional>
#include <string_view>

namespace balnex::platform {

enum class drive_kind : int {
  none = 1,       // no drive behind the letter
  removable = 2,  // floppy, memory stick, card
  fixed = 3,      // hard disk
  network = 4,
  cd = 5,
  ram = 6,
};

// '1' .. '6'.
constexpr char kind_digit(drive_kind kind) {
  return static_cast<char>('0' + static_cast<int>(kind));
}

// The kind for a digit '1'..'6' or a word of the drive map ("none",
// "removable", "fixed", "network", "cd", "ram"; any letter case);
// nullopt for anything else.
std::optional<drive_kind> parse_drive_kind(std::string_view word);

// Upper-case A..Z for a letter in either case; nullopt for anything else.
constexpr std::optional<char> drive_letter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

}  // namespace balnex::platform
