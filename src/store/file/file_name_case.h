// file_name_case: file and table names compared without regard to
// letter case, as on the system the program's folders come from
// ("FORG.DBF" and "forg.dbf" are one file, "ŐSZI" and "őszi" one name).
//
// The bare-name lookup and the container catalogue use it. Folding covers
// ASCII and the accented Latin letters of the code pages the tables use;
// other characters compare as they are.
#pragma once

#include <string>
#include <string_view>

namespace balnex::store {

// The UTF-8 name with every letter in its small form.
std::string fold_name(std::string_view utf8);

inline bool same_name_folded(std::string_view a, std::string_view b) {
  return fold_name(a) == fold_name(b);
}

}  // namespace balnex::store
