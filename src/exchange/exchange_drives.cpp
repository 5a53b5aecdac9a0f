/*
 * Fetches the drive rows, picks the one to preselect and reduces a drive text to its capital
 * letter.
 */
#include "exchange/exchange_drives.h"

namespace balnex::exchange {

std::vector<platform::drive_row> exchange_drive_rows(platform::drives& d) {
  std::vector<platform::drive_row> rows;
  platform::PERIFERIA(d, "2", rows);
  return rows;
}

std::string preset_drive(const std::vector<platform::drive_row>& rows) {
  for (const platform::drive_row& r : rows)
    if (r.nev.find("PEN") != std::string::npos) return r.megh;
  return "  ";
}

char drive_letter(const std::string& drvout) {
  const char c = drvout.empty() ? ' ' : drvout[0];
  // Only plain Latin letters count: "e:" gives 'E', while "1:" or an empty text gives ' '.
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return (c >= 'A' && c <= 'Z') ? c : ' ';
}

}  // namespace balnex::exchange
