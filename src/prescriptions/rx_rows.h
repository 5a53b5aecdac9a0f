// rx_rows: reading and writing the prescription tables' values the way
// every rule here needs them: serials, counts and amounts that must be
// read exactly or not at all, and the rows of one prescription or one line
// in their stored order.
//
// A stored number that is not a number (asterisks, letters) is a damaged
// record, not a zero: reading it throws, naming the table, record and
// field. An amount that does not fit its field throws rather than leave
// asterisks where money was. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "routines/decimal.h"
#include "store/cursor/cursor.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

// The serial number n as six characters, right-aligned: 42 is "    42".
// Throws std::overflow_error beyond 999999.
std::string serial_text(int n);
// The number a stored serial holds, read as VAL reads it: leading blanks,
// then the digits up to the first other character (0 when there are none).
int serial_number(std::string_view sorszam);

// The field of the record; throws std::runtime_error for a value that is
// not a number.
Decimal stored_number(store::tagged_table& t, std::uint32_t recno, std::string_view field);
int stored_count(store::tagged_table& t, std::uint32_t recno, std::string_view field);
// Writes the value; throws std::runtime_error when it does not fit.
void put_number(store::tagged_table& t, std::uint32_t recno, std::string_view field, Decimal value);

// The visible records whose sorszam (and, when `cikk` is given, cikk) are
// exactly these, trailing blanks ignored, in stored order (the order the
// sorszam and sorcikk tags keep among equal keys). The table must have
// the tag "sorszam" (and "sorcikk" for a code).
std::vector<std::uint32_t> rows_of(store::tagged_table& t, std::string_view sorszam);
std::vector<std::uint32_t> rows_of(store::tagged_table& t, std::string_view sorszam,
                                   std::string_view cikk);

// The visible records whose text field `field`, trailing blanks ignored,
// equals `value` exactly, in the order of `tag` (a tag on that field alone;
// equal keys in record order). The tag ignores letter case, so its entries
// are only the candidates. Nothing for an empty value.
std::vector<std::uint32_t> exact_matches(store::tagged_table& t, std::string_view tag,
                                         std::string_view field, std::string_view value);

// The raw, untrimmed text of a field, in the table's code page.
std::string raw_text(store::tagged_table& t, std::uint32_t recno, std::string_view field);
// The field as UTF-8 without trailing blanks.
std::string text_of(store::tagged_table& t, std::uint32_t recno, std::string_view field);

}  // namespace balnex::prescriptions
