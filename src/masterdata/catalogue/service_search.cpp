/*
 * Moves the caller's cursor to where a lookup should start. position_lookup chooses the order from
 * the text, code or name, and leaves that order set, so a later seek_in_current_order searches by
 * the same key.
 */
#include "masterdata/catalogue/service_search.h"

#include "routines/text_routines.h"

namespace balnex::masterdata {

bool is_service_code(std::string_view text) {
  const std::string_view s = trim_both(text);
  if (s.size() != 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

search_start position_lookup(store::cursor& pointer, std::string_view text) {
  const std::string typed(trim_both(text));
  search_start start;
  if (typed.empty()) return start;
  if (is_service_code(typed)) {
    pointer.set_order(code_tag);
    // A code that is not found still moves the pointer to the next one, where the list then opens.
    if (pointer.seek_at_or_after(typed) && pointer.text("cikk") == typed) {
      start.answer_at_once = true;
      start.code = typed;
    }
    return start;
  }
  pointer.set_order(name_tag);
  const std::size_t blank = typed.find(' ');
  if (blank == std::string::npos) {
    pointer.seek_at_or_after(typed);
    return start;
  }
  const std::string first = typed.substr(0, blank);
  const std::string rest = typed.substr(blank + 1);
  if (!pointer.seek_at_or_after(first)) return start;
  const std::string found = pointer.text("cikknev");
  const std::size_t found_blank = found.find(' ');
  // "mas kez" first finds, say, "Masszázs kezelés", then seeks "Masszázs kez". If the found name
  // has no blank, the pointer stays on it.
  if (found_blank != std::string::npos)
    pointer.seek_at_or_after(found.substr(0, found_blank) + " " + rest);
  return start;
}

void seek_in_current_order(store::cursor& pointer, std::string_view text) {
  const std::string_view typed = trim_right(text);
  if (typed.empty() || pointer.order().empty()) return;
  pointer.seek_at_or_after(typed);
}

bool seek_exact_code(store::cursor& pointer, const std::string& code) {
  for (bool on = pointer.seek(code); on; on = pointer.skip(1)) {
    const std::string found = pointer.text("cikk");
    if (found == code) return true;
    // Codes with the same beginning stand together in code order, so the first one that begins
    // differently ends the walk.
    if (!found.starts_with(code)) break;
  }
  return false;
}

}  // namespace balnex::masterdata
