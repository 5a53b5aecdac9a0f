// The names of the settlement files at each destination.
//
// Built from the month of the period start (mm), the period letter of
// dekad1234 (d) and the volume serial (nn): "Frg" mm d nn ".txt". Without a
// period letter (settlements per month not "1", "2" or "4") there are no
// names and no file may be written; period_letter_error() is the message
// the writers show then.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "routines/date.h"
#include "routines/message_box.h"

namespace balnex::settlement {

// mm + d, e.g. "034" for a monthly settlement of March; nullopt without a
// period letter.
std::optional<std::string> period_part(std::string_view tbdb, Date datum1, Date datum2);

struct file_pair {
  std::string header, data;
};

// In the tb_path folder: "Fej.txt", "Frg" mm d "01.txt".
file_pair tb_path_names(std::string_view period);
// In the root of C: "Fej" mm d "01.txt", "Frg" mm d "01.txt".
file_pair c_root_names(std::string_view period);
// In the company folder for the e-report: "FEJ" mm d "01.txt", "FRG" mm d "01.txt".
file_pair e_report_names(std::string_view period);
// On a removable or fixed drive or a CD, volume `volume` (from 1): the
// header is "Fej.txt" unless the fund's client is installed (`evan`).
file_pair drive_names(std::string_view period, int volume, bool evan);

// "Elszámolások száma: " + tbdb, stop icon, title "Hiba a feldolgozásban!!!".
message period_letter_error(std::string_view tbdb);

}  // namespace balnex::settlement
