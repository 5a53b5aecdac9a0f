// The common scrambler for stored values: the institution's name and
// settlement code in ceg, and the stored FTP password.
//
// A fixed one-to-one substitution of the codes 1-255 of code page 1250
// (byte 0 stays 0), so a scrambled value has the length of the plain one
// and may hold bytes that are no character; that is why these work on
// 1250 bytes. Every writer and reader of scrambled values uses this one
// pair of tables: values scrambled with another pair cannot be read back.
// It hides values from a casual look at a table; it is no protection
// against anyone who wants to read them.
#pragma once

#include <string>
#include <string_view>

namespace balnex {

// Replaces every "Ć" by "Á", removes every byte pair 143+LF and 141+LF,
// then substitutes each byte.
std::string CRYPT(std::string_view plain1250);

// Substitutes each byte back; the exact inverse of CRYPT's substitution.
std::string DECRYPT(std::string_view scrambled1250);

// CRYPT of the 1250 form of a UTF-8 text (characters 1250 lacks become "?").
std::string CRYPT_text(std::string_view utf8);

// DECRYPT as UTF-8 text, for a value read from a table field. Trailing
// blanks of the scrambled bytes are the field's padding and are dropped
// first: no character a text holds scrambles to a blank (only DEL, code
// 127, does).
std::string DECRYPT_text(std::string_view scrambled1250);

}  // namespace balnex
