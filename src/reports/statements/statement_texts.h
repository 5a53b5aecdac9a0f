// statement_texts: the words the two spreadsheet statements show and the
// names of the files they write. Qt-free.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "routines/date.h"

namespace balnex::reports {

inline constexpr std::string_view fkimutat_caption =
    "Adott időszakban elszámolt, előző időszakban lezajlott kezelések";
inline constexpr std::string_view tkimutat_caption =
    "Teljesített  OEP-es kezelések kimutatása Excel táblában";

// Shown in the window while a statement is being made.
inline constexpr std::string_view processing_notice = "Kis türelmet, adatállományok feldolgozása!";
// The disabled box "Excel tábla helye:".
inline constexpr std::string_view excel_place_text = "\\balnex\\excel";
inline constexpr std::string_view folder_picker_title = "Excel fájl mentés helye";

inline constexpr std::string_view fkimutat_nothing_text = "A megadott időszakban nem voltak kezelések!";
inline constexpr std::string_view tkimutat_nothing_text =
    "A megadott paraméterek alapján\nnincs kimutatható forgalom!";

// "Kezelések2024.10.01_2024.10.31.XLSX" and "Teljesített kezelések
// 2024.10.01_2024.10.31.XLSX": the dates as year.month.day with points.
std::string fkimutat_file_name(Date from, Date to);
std::string tkimutat_file_name(Date from, Date to);

// The full path of the file written followed by " kimutatás elkészült.".
std::string statement_done_text(const std::filesystem::path& file);

// What the user is told when the file could not be written: the path and
// the reason (in Hungarian for what a missing, full or protected disk
// answers).
std::string statement_failed_text(const std::filesystem::path& file, const std::string& reason);

}  // namespace balnex::reports
