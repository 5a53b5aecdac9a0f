// field_codec: the bytes of one field value and the value they stand for.
//
// Each function works on one field's bytes (a record slice) and never
// allocates except where a code-page conversion needs it. Used by
// record_view, record_buffer and the table's in-place replace.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "routines/codepage.h"
#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::store::codec {

// N and F fields: blanks only are 0; anything that is not a number
// (asterisks of an overflow, letters, two signs) is nullopt.
std::optional<Decimal> get_number(std::string_view bytes);
// D fields: blanks or zeros are the empty date; a non-date is nullopt.
std::optional<Date> get_date(std::string_view bytes);
// L fields: T t Y y true, F f N n false, anything else ('?', blank) unknown.
std::optional<bool> get_logical(char c);

inline std::int32_t get_int32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);  // tables are little-endian, as is every machine we build for
  return static_cast<std::int32_t>(v);
}
inline std::int64_t get_int64(const char* p) {
  std::int64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void put_int32(char* p, std::int32_t v) { std::memcpy(p, &v, 4); }
inline void put_int64(char* p, std::int64_t v) { std::memcpy(p, &v, 8); }

// Right-justified with a decimal point and `decimals` places, rounded half
// away from zero; exactly Decimal::to_field. When it does not fit, the
// field is filled with asterisks, as dBASE does, and the result is false.
bool put_number(std::span<char> field, Decimal value, int decimals);
// UTF-8 converted to the code page, cut or padded with blanks to the width.
void put_text(std::span<char> field, std::string_view utf8, code_page page);
// Bytes as they are, cut or padded with `pad`.
void put_raw(std::span<char> field, std::string_view bytes, char pad);
// yyyymmdd, or eight blanks for the empty date. REQUIRES: field.size() == 8.
void put_date(std::span<char> field, Date d);

}  // namespace balnex::store::codec
