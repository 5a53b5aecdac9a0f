/*
 * Derives the stamp from the identifier and brings a typed stamp to the same stored form, the
 * number plus a two-digit suffix without the slash.
 */
#include "prescriptions/stamp.h"

#include "routines/codepage.h"
#include "routines/text_routines.h"
#include "routines/utf8.h"

namespace balnex::prescriptions {

std::optional<derived_stamp> derive_stamp(std::string_view identifier) {
  if (trim_both(identifier).empty()) return std::nullopt;
  derived_stamp d;
  d.length = pecslen(identifier);
  // Position 5 counts from 0, so this starts at the sixth character; the identifier is taken
  // untrimmed.
  d.eorvos = std::string(utf8_substr(identifier, 5, std::size_t(d.length)));
  d.stamp = d.eorvos + "00";
  return d;
}

stamp_box_shape stamp_box(int stamp_length) {
  if (stamp_length == 6) return {"999999/99", 9};
  return {"99999/99", 8};
}

stamp_left stamp_leave(std::string_view typed, int stamp_length) {
  std::string text;
  for (char c : typed)
    if (c != '/') text += c;
  stamp_left left{std::string(trim_both(text)), leave_verdict::pass()};
  const std::size_t n = std::size_t(stamp_length);
  const std::size_t have = utf8_length(left.stamp);
  if (have == n) {
    left.stamp += "00";
  } else if (have == n + 1) {
    // With length 5, "12345/7" arrives here as "123457" and becomes "1234507".
    left.stamp = std::string(utf8_substr(left.stamp, 0, n)) + "0" +
                 std::string(utf8_substr(left.stamp, n, 1));
  } else if (have != n + 2) {
    // A warning, not a block: the text is still handed back.
    left.result = leave_verdict::warn(exclamation(wrong_stamp_text));
  }
  return left;
}

std::string specialist_stamp_mask(std::string_view identifier) {
  return std::string(std::size_t(pecslen(identifier)), '9');
}

}  // namespace balnex::prescriptions
