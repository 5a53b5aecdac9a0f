/*
 * Checks and tidies a typed prescription identifier and reads the blank-prescription mark from it.
 * identifier_leave first applies o_umlaut_to_zero, then lets orvell judge the result, so the check
 * and the caller see the same text. Positions are counted in UTF-8 characters, not bytes.
 */
#include "prescriptions/identifier.h"

#include "routines/codepage.h"
#include "routines/text_routines.h"
#include "routines/utf8.h"

namespace balnex::prescriptions {
namespace {

// The digit value of the character at `index` (0-based); 0 for any
// other character.
int digit_at(std::string_view text, std::size_t index) {
  const std::string_view c = utf8_substr(text, index, 1);
  // The size test comes first: it keeps c[0] from being read in an empty piece and gives 0 for a
  // character of several bytes.
  return c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 0;
}

}  // namespace

std::string o_umlaut_to_zero(std::string_view typed) {
  std::string out;
  for (std::size_t pos = 0; pos < typed.size();) {
    const utf8_char c = utf8_decode_at(typed, pos);
    // Malformed bytes are copied unchanged, so the check still sees them; "21ö5" becomes "2105".
    if (!c.malformed && (c.code_point == U'ö' || c.code_point == U'Ö'))
      out += '0';
    else
      out.append(typed.substr(pos, c.size));
    pos += c.size;
  }
  return out;
}

char identifier_check_digit(std::string_view first17) {
  int sum = 0;
  // The index starts at 0, so i + 1 is the position: "21" followed by fifteen zeros sums to 2*3 +
  // 1*1 = 7, and the check digit is "7".
  for (std::size_t i = 0; i < 17; ++i) sum += digit_at(first17, i) * ((i + 1) % 2 == 1 ? 3 : 1);
  return char('0' + sum % 10);
}

bool orvell(std::string_view identifier) {
  const std::string_view trimmed = trim_both(identifier);
  if (trimmed.empty()) return true;
  // The length is settled before the last character is read, so position 18 exists below.
  if (utf8_length(trimmed) != 18 || !trimmed.starts_with("21")) return false;
  return utf8_substr(trimmed, 17, 1) == std::string(1, identifier_check_digit(trimmed));
}

identifier_left identifier_leave(std::string_view typed, bool developer_mode) {
  identifier_left left{o_umlaut_to_zero(typed), leave_verdict::pass()};
  if (!developer_mode && !orvell(left.identifier))
    left.result = leave_verdict::block(exclamation(wrong_identifier_text));
  return left;
}

bool is_blank_prescription(std::string_view identifier) {
  const std::string_view c17 = utf8_substr(identifier, 16, 1);
  return c17 == "4" || c17 == "5";
}

std::string bianko(std::string_view identifier) {
  return is_blank_prescription(identifier) ? std::string(blank_prescription_text) : std::string();
}

}  // namespace balnex::prescriptions
