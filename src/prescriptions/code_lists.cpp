/*
 * Builds the entries of drop-down lists as pairs of shown and stored text. list_of walks a table
 * with a cursor, and the lists that come from tables differ in the two field names they hand it.
 * title_list works from xjogcim and needs no table.
 */
#include "prescriptions/code_lists.h"

#include "routines/environment.h"
#include "routines/text_routines.h"
#include "store/cursor/cursor.h"

namespace balnex::prescriptions {

std::vector<list_entry> list_of(store::tagged_table& t, std::string_view shown_field,
                                std::string_view stored_field) {
  std::vector<list_entry> out;
  store::cursor c(t);
  for (bool on = c.go_top(); on; on = c.skip()) {
    const store::record_view r = c.record();
    out.push_back({std::string(trim_both(r.text_trimmed(shown_field))),
                   std::string(trim_both(r.text_trimmed(stored_field)))});
  }
  return out;
}

std::vector<list_entry> place_list(store::tagged_table& forghely) {
  return list_of(forghely, "forgnev", "forghely");
}

std::vector<list_entry> title_list() {
  std::vector<list_entry> out;
  // Titles count from 1, so the stored code is the index plus one: xjogcim[0] is stored as "1".
  for (std::size_t i = 0; i < xjogcim.size(); ++i)
    out.push_back({xjogcim[i], std::to_string(i + 1)});
  return out;
}

std::vector<list_entry> country_list(store::tagged_table& orszag) {
  return list_of(orszag, "nev", "orszag");
}

std::vector<list_entry> form_type_list(store::tagged_table& nyomtip) {
  return list_of(nyomtip, "tipus", "kod");
}

std::vector<list_entry> correction_list(store::tagged_table& korrtip) {
  std::vector<list_entry> out = list_of(korrtip, "szoveg", "kod");
  // The code goes in front after list_of has trimmed both parts, so a single blank separates them;
  // stored stays the bare code.
  for (list_entry& e : out) e.shown = e.stored + " " + e.shown;
  return out;
}

}  // namespace balnex::prescriptions
