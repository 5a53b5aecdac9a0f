// file_choice: what the data check window reads from the name of the file
// the user chose: whether it is a fund file at all (its name begins with
// FEJ or FRG, in any letter case), which of the two it is read as, the
// month and period label, and whether it lies on a diskette in drive A:,
// where line numbers count over all volumes. Qt-free.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/drives.h"

namespace balnex::settlement::check {

enum class fund_file_kind { header, data };

// nullopt for a name (without folder) that begins with neither FEJ nor FRG.
std::optional<fund_file_kind> fund_file_kind_of(const std::filesystem::path& path);

// The 4th-5th characters of the name, ". hónap / ", its 6th character and
// ".dekád": "Frg03401.txt" gives "03. hónap / 4.dekád". A shorter name
// gives what it has.
std::string period_label(const std::filesystem::path& path);

// The drive letter A: is a removable drive and the file lies under its
// root folder.
bool on_diskette_a(platform::drives& drives, const std::filesystem::path& path);

}  // namespace balnex::settlement::check
