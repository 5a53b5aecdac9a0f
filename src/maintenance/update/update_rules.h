// update_rules: the plain rules of the online update, free of any window
// or server: which server file is an update and what version it carries,
// which one is chosen, whether it is newer than the installed one, the
// names of the program files on this machine, and how a typed target
// folder of "Letöltés" is tidied.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace balnex::maintenance::update {

// On the server an update keeps its old name, "balnex_24" + four version
// characters + ".exe"; on this machine the program file has no ".exe", so
// the program is "balnex_24" and a downloaded update waits beside it as
// "balnex_24_uj" until execopy puts it in place.
inline constexpr std::string_view update_pattern = "balnex_24????.exe";
inline constexpr std::string_view program_file_name = "balnex_24";
inline constexpr std::string_view downloaded_file_name = "balnex_24_uj";
inline constexpr std::string_view version_file_name = "aktver.txt";
inline constexpr std::string_view updater_file_name = "execopy";
inline constexpr std::string_view no_version = "0000";
// The detached signature of an update lies beside it on the server.
inline constexpr std::string_view signature_suffix = ".sig";

// `text` without leading and trailing blanks, as every box is taken.
std::string trimmed(std::string_view text);

// The four characters just before the last "." of `name` ("0412" of
// "balnex_240412.exe"); nullopt when the name has no four characters there.
std::optional<std::string> version_of(std::string_view name);

// The names the server listed, greatest first (compared without regard to
// letter case, so that "BALNEX_240412.EXE" stands above "balnex_240310.exe";
// names equal but for the case keep their order).
std::vector<std::string> greatest_first(std::vector<std::string> names);

// The update to fetch among the names the server listed: the first of
// greatest_first; nullopt when there is none.
std::optional<std::string> chosen_update(std::vector<std::string> names);

// The installed version from the content of aktver.txt (nullopt: no file):
// its first four characters, "0000" when missing or shorter.
std::string installed_version(const std::optional<std::string>& aktver);

// A found version is due when it is greater than the installed one,
// compared as text.
bool update_is_due(std::string_view found, std::string_view installed);

// The target folder as the box holds it after being left: trimmed, one
// last character of \ * , . - _ = ( ) ! + removed, and a "\" added when it
// does not end with one ("C:\temp." -> "C:\temp\").
std::string tidied_target_folder(std::string_view typed);

// The folder of this machine that a tidied target folder names, through
// the drive map; nullopt when it does not exist there ("Nem létező
// könyvtár!").
std::optional<std::filesystem::path> existing_target_folder(platform::drives& map,
                                                            std::string_view tidied);

}  // namespace balnex::maintenance::update
