// exchange_medium: the layout of the medium two installations pass
// prescriptions on: FORG, FORGTET and FORGDAT, each a table file with its
// index file, in the current folder of a removable drive; the serials as
// the exchange reads and writes them; and which installation exchanges.
//
// The export writes the medium (export_rules.h), the import reads it
// (import_rules.h); both take the names and tags from here. Qt-free.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "routines/environment.h"
#include "routines/message_box.h"
#include "store/index/tagged_table.h"

namespace balnex::exchange {

// Only this settlement code has ceg.kidat, ceg.bedat and the folders AKFOG
// and AKKULD.
inline constexpr std::string_view exchange_code = "204749";
bool exchanges_prescriptions(const environment& env);
// What a window opened on another code says before it closes.
message not_exchanging_message();

// A table of the medium: the company table it is copied from and the stem
// of its files on the medium.
struct medium_table {
  std::string_view local;
  std::string_view stem;
};
inline constexpr std::array<medium_table, 3> medium_tables = {
    {{"forg", "FORG"}, {"forgtet", "FORGTET"}, {"forgdat", "FORGDAT"}}};

// folder / "FORG.DBF" and folder / "FORG.CDX" (upper case, as the medium has
// always been written).
std::filesystem::path medium_table_path(const std::filesystem::path& folder, std::string_view stem);
std::filesystem::path medium_index_path(const std::filesystem::path& folder, std::string_view stem);
// The existing file of that name in the folder, found without regard to
// letter case; the upper-case name when there is none.
std::filesystem::path existing_spelling(store::vfs& fs, const std::filesystem::path& file);

// The index tags of the company table (forg: sorszam, datum, orvos, taj;
// forgtet: sorszam, sorcikk; forgdat: sorszam, sorcikk, sordat).
std::span<const store::tag_def> medium_tags(std::string_view local);

// The serial n as six characters, right-aligned ("   121").
std::string serial_text(int n);
// A stored serial read as a number: leading blanks, then the digits up to
// the first other character (0 when there are none).
int serial_value(std::string_view sorszam);

}  // namespace balnex::exchange
