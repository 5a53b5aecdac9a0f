// key_codec: order-preserving byte forms of the non-text parts of a key.
//
// key_builder calls these for number, date and logical parts; their bytes
// compare with memcmp in value order. Each form is self-delimiting (no
// encoding is a proper prefix of another), so parts can follow each other
// in a compound key without changing its order. No form begins with 0xFF,
// so 0xFF after a complete part is above every key that continues it.
//
// Numbers: an exact decimal, any number of digits. Class byte 0x7F
// (negative), 0x80 (zero) or 0x81 (positive); then the decimal exponent and
// the digits in pairs, complemented for negatives. See docs/index-format.md.
// Dates: eight bytes, the digits yyyymmdd, or eight zero bytes for the
// empty date (so it comes first). Logicals: 0x01 false, 0x02 true.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/index/key_bytes.h"

namespace balnex::store {

// The number written in a numeric field (N or F): blanks around, an
// optional sign, digits with an optional decimal point. Blanks, and text
// that is not a number (an overflowed "*****"), count as 0.
void encode_number_text(std::string_view field_text, key_bytes& out);
void encode_number(Decimal value, key_bytes& out);
void encode_integer(std::int64_t value, key_bytes& out);
// A value scaled by 10^decimals (the currency field: decimals 4).
void encode_scaled(std::int64_t units, int decimals, key_bytes& out);

inline constexpr std::size_t date_key_size = 8;
// yyyymmdd as stored in a date field; anything but eight digits is empty.
void encode_date_field(std::string_view field_text, key_bytes& out);
void encode_date(Date value, key_bytes& out);

// The stored byte of a logical field: T t Y y are true, the rest false.
void encode_logical_field(char field_byte, key_bytes& out);
void encode_logical(bool value, key_bytes& out);

}  // namespace balnex::store
