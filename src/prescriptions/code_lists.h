// code_lists: the entries of the prescription form's drop-down lists: the
// dispensing places (forghely), the legal titles (xjogcim), the countries
// (orszag), the form types (nyomtip) and the correction types (korrtip),
// each as the text shown and the code stored.
//
// The tables are short lists; they are read whole, in record order, when
// the form opens. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

struct list_entry {
  std::string shown;
  std::string stored;
  friend bool operator==(const list_entry&, const list_entry&) = default;
};

// Every visible record's `shown_field` and `stored_field`, trimmed.
std::vector<list_entry> list_of(store::tagged_table& t, std::string_view shown_field,
                                std::string_view stored_field);

// forghely.forgnev shown, forghely.forghely stored.
std::vector<list_entry> place_list(store::tagged_table& forghely);
// "Normatív" ... "EÜ 90%", stored "1" to "6".
std::vector<list_entry> title_list();
// orszag.nev shown, orszag.orszag stored.
std::vector<list_entry> country_list(store::tagged_table& orszag);
// nyomtip.tipus shown, nyomtip.kod stored.
std::vector<list_entry> form_type_list(store::tagged_table& nyomtip);
// "41 Készleteltérés miatt": korrtip.kod and szoveg shown, the code stored.
std::vector<list_entry> correction_list(store::tagged_table& korrtip);

}  // namespace balnex::prescriptions
