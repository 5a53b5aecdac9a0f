// The coded fields of a settlement line: legal-title code, transaction
// code, stamp code, VAT code, and the zero-filling the fund asks for.
//
// Pure functions of the prescription's stored values; the line builder
// calls them once per line. Lengths count characters, not bytes.
#pragma once

#include <string>
#include <string_view>

namespace balnex::settlement {

// The 3-character legal-title code (JOGCIMKOD) for the legal title `jog`
// and, under title 1, the occasion's support class `tbsz`: 3 "001",
// 5 "002", 6 "003", 2 "004", 4 "005"; title 1 with "000" gives "006",
// with 050/070/085/090/095/100/FIX/TFX/MFX the class itself; everything
// else, such as "NT" or an unknown title, "000".
std::string jogcim(int jog, std::string_view tbsz);

// The 2-character transaction code (FORGKOD): "00" for a normal
// prescription, otherwise its correction type. Adds one to `korrdb` for
// every line that carries a correction type.
std::string forgkod(std::string_view korr, int& korrdb);

// The stamp code (PECSET): "00" + the trimmed stamp; its last 7 characters
// in the 382-character layout, or, in the 400-character layout, a type
// digit followed by its last 8. The type digit is the identifier's fifth
// character, "1" when that is "0" or missing.
std::string stamp_code(std::string_view pecset, std::string_view orvos, bool pecset6);

// The 2-digit VAT code (AFA) of an occasion's VAT class: "TAM" gives "00",
// a rate its value zero-filled ("05", "27"); an empty class "00".
std::string vat_code(std::string_view afa);

// The trimmed text filled on the left (or right) with `fill` up to `width`
// characters; a longer text is returned whole (the table cuts it).
std::string fill_left(std::string_view text, std::size_t width, char fill);
std::string fill_right(std::string_view text, std::size_t width, char fill);

}  // namespace balnex::settlement
