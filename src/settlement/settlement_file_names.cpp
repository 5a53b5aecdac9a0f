/*
 * Joins fixed prefixes, the period part and a two-digit volume serial into file names. Callers get
 * the part from period_part first, and only when it has a value pass it to the function for their
 * destination.
 */
#include "settlement/settlement_file_names.h"

#include "routines/period_routines.h"
#include "routines/text_routines.h"

namespace balnex::settlement {
namespace {

std::string two_digits(int n) { return STRZERO(Decimal{n}, 2); }

}  // namespace

std::optional<std::string> period_part(std::string_view tbdb, Date datum1, Date datum2) {
  // The letter follows the end date, while the month below is taken from the start date.
  const std::string letter = dekad1234(tbdb, datum2);
  if (letter.empty() || datum1.empty()) return std::nullopt;
  return two_digits(datum1.month()) + letter;
}

file_pair tb_path_names(std::string_view period) {
  return {"Fej.txt", "Frg" + std::string(period) + "01.txt"};
}

file_pair c_root_names(std::string_view period) {
  return {"Fej" + std::string(period) + "01.txt", "Frg" + std::string(period) + "01.txt"};
}

file_pair e_report_names(std::string_view period) {
  return {"FEJ" + std::string(period) + "01.txt", "FRG" + std::string(period) + "01.txt"};
}

file_pair drive_names(std::string_view period, int volume, bool evan) {
  const std::string tail = std::string(period) + two_digits(volume) + ".txt";
  // Period "034" and volume 2 give "Fej.txt" and "Frg03402.txt"; with evan the header becomes
  // "Fej03402.txt".
  return {evan ? "Fej" + tail : std::string("Fej.txt"), "Frg" + tail};
}

message period_letter_error(std::string_view tbdb) {
  return {"Elszámolások száma: " + std::string(tbdb), "Hiba a feldolgozásban!!!", mb_icon::stop,
          mb_buttons::ok, 1};
}

}  // namespace balnex::settlement
