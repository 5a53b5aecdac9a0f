// update_names: the names of the updates found on the server, kept as the
// update check's two work tables in the program folder: exenevek (nev
// C(50)) with the names as the server listed them, and sexenevek with the
// same names greatest first. Both are erased and made anew at each check;
// the update to fetch is the first name of sexenevek.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace balnex::maintenance::update {

// Erases and makes exenevek and sexenevek in `folder` (whatever the letter
// case of their files) without rows.
void erase_update_names(const std::filesystem::path& folder);

// Writes `names` into exenevek, and sorted greatest first into sexenevek;
// returns the first name of sexenevek, nullopt when there is none. Throws
// std::system_error / store::store_error when the folder refuses the
// tables.
std::optional<std::string> record_update_names(const std::filesystem::path& folder,
                                               const std::vector<std::string>& names);

}  // namespace balnex::maintenance::update
