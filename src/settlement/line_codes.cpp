/*
 * Turns stored prescription values into the short codes that a settlement line carries. Nothing is
 * kept between calls, so the functions can be called in any order; the only outside effect is on
 * the counter passed to forgkod. Input that fits no known case gives a fixed code or comes back
 * trimmed, and no function here reports an error.
 */
#include "settlement/line_codes.h"

#include <array>

#include "routines/decimal.h"
#include "routines/text_routines.h"
#include "routines/utf8.h"

namespace balnex::settlement {
namespace {

std::size_t length_of(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += utf8_decode_at(text, pos).size) ++n;
  return n;
}

std::string last_chars(std::string_view text, std::size_t count) {
  const std::size_t n = length_of(text);
  return std::string(n <= count ? text : utf8_substr(text, n - count));
}

}  // namespace

std::string fill_left(std::string_view text, std::size_t width, char fill) {
  const std::string_view t = trim_both(text);
  const std::size_t n = length_of(t);
  return n >= width ? std::string(t) : std::string(width - n, fill) + std::string(t);
}

std::string fill_right(std::string_view text, std::size_t width, char fill) {
  const std::string_view t = trim_both(text);
  const std::size_t n = length_of(t);
  return n >= width ? std::string(t) : std::string(t) + std::string(width - n, fill);
}

std::string jogcim(int jog, std::string_view tbsz) {
  switch (jog) {
    case 3:
      return "001";
    case 5:
      return "002";
    case 6:
      return "003";
    case 2:
      return "004";
    case 4:
      return "005";
    case 1:
      break;
    default:
      return "000";
  }
  // Padding comes first so that a short class still matches: "50" becomes "050". An empty class
  // becomes "000" and therefore gives "006".
  const std::string code = fill_left(tbsz, 3, '0');
  if (code == "000") return "006";
  static constexpr std::array<std::string_view, 9> own{"050", "070", "085", "090", "095",
                                                       "100", "FIX", "TFX", "MFX"};
  for (std::string_view c : own)
    if (code == c) return code;
  return "000";
}

std::string forgkod(std::string_view korr, int& korrdb) {
  const std::string_view k = trim_both(korr);
  if (k.empty()) return "00";
  ++korrdb;
  return std::string(k);
}

std::string stamp_code(std::string_view pecset, std::string_view orvos, bool pecset6) {
  // For the stamp "1234567" the code is "001234567": the short layout takes "1234567", the long
  // one "01234567" behind the type digit, nine characters in all.
  const std::string code = "00" + std::string(trim_both(pecset));
  if (!pecset6) return last_chars(code, 7);
  char type = orvos.size() >= 5 ? orvos[4] : '0';
  // A blank counts like "0" here, so the type digit is never left empty.
  if (type == '0' || type == ' ') type = '1';
  return std::string(1, type) + last_chars(code, 8);
}

std::string vat_code(std::string_view afa) {
  const std::string_view a = trim_both(afa);
  if (a == "TAM" || a.empty()) return "00";
  const std::optional<Decimal> rate = Decimal::parse(a);
  if (!rate) return std::string(a);  // not a rate: the check of the run lets none through
  return STRZERO(*rate, 2);
}

}  // namespace balnex::settlement
