/*
 * The duplicate look-up borrows the caller's own pointer, walks the tag's order with it and puts
 * it back by record number; the range test works on the text alone.
 */
#include "masterdata/catalogue/code_check.h"

#include <cstdint>

#include "routines/text_routines.h"

namespace balnex::masterdata {

bool code_held_by_other(store::cursor& pointer, std::string_view tag, std::string_view field,
                        std::string_view code) {
  const std::string_view wanted = trim_both(code);
  if (wanted.empty()) return false;
  const bool on_record = !pointer.eof();
  // Taken before the seek moves the pointer, both to leave the edited record out and to find the
  // way back.
  const std::uint32_t edited = pointer.recno();
  pointer.set_order(tag);
  bool held = false;
  // The seek matches keys that begin with the code; only the whole code
  // counts, and the edited record itself does not.
  for (bool on = pointer.seek(wanted); on && trim_right(pointer.text(field)).starts_with(wanted);
       on = pointer.skip(1)) {
    if (trim_right(pointer.text(field)) == wanted && (!on_record || pointer.recno() != edited)) {
      held = true;
      break;
    }
  }
  // A pointer that started past the end has no record to return to, so it is put past the last one
  // again.
  if (on_record)
    pointer.go_to(edited);
  else
    pointer.go_bottom(), pointer.skip(1);
  return held;
}

bool forghely_code_in_range(std::string_view code) {
  const std::string_view s = trim_both(code);
  // Four digits at most keep n at 9999 or below, so it cannot overflow; "0300" gives 300 and is
  // refused.
  if (s.empty() || s.size() > 4) return false;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= 3000 && n <= 3999;
}

}  // namespace balnex::masterdata
