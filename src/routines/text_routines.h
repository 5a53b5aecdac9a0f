// Small text routines shared by the forms, checks and file writers:
// zero-filled numbers, counting and splitting, character-class tests.
//
// Positions and lengths count characters of the UTF-8 text, not bytes.
// "Blanks" are the ASCII space only, as in the table fields. None of these
// routines keeps state or shows anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "routines/decimal.h"

namespace balnex {

// The number as an N(width, decimals) field, leading blanks removed, then
// filled on the left with "0" up to the width: STRZERO(12, 6) is "000012".
// A negative number keeps its sign after the zeros (STRZERO(-5, 3) is
// "0-5"); a number too wide gives `width` asterisks.
std::string STRZERO(Decimal number, int width, int decimals = 0);

// How many times `sought` occurs in `searched`. Each search starts one
// character after the start of the previous find, so occurrences may
// overlap ("aa" occurs 3 times in "aaaa"). An empty `sought` occurs 0 times.
int ATCOUNT(std::string_view sought, std::string_view searched);

// Without `length`: trailing blanks are removed and every remaining
// character must be a digit or one of `extra` (an empty text passes).
// With `length`: each of the first `length` characters must be; a text
// shorter than `length` fails, since the missing characters are not digits.
bool SZAM(std::string_view text, std::optional<int> length = std::nullopt,
          std::string_view extra = {});

// The field number `field`-th field of the text taken from character
// `start` (1-based) on, with trailing blanks removed; fields are separated
// by the one character `separator`. Fields keep their blanks; an empty field
// and every field beyond the last give "", and so does field 0.
std::string TOKEN(std::string_view text, int start, int field, std::string_view separator);

// True when the text, trailing blanks removed, holds anything but 0-9.
bool NEMSZAM(std::string_view text);

// False for a text of blanks only; otherwise, trailing blanks removed, true
// when every character is A-Z or 0-9.
bool ALFANUM(std::string_view text);

// True when every character of the whole text, blanks included, is an
// ASCII letter or digit; an empty text is true.
bool OEP_ALFANUM(std::string_view text);

// Length of the doctor's stamp number of a prescription identifier: 6 when
// its fifth character is greater than "0", else 5 (also when it has none).
int pecslen(std::string_view identifier);

// The text without its trailing blanks (RTRIM) and without blanks at both
// ends (ALLTRIM); used by the routines here and by their callers.
std::string_view trim_right(std::string_view text);
std::string_view trim_both(std::string_view text);

}  // namespace balnex
