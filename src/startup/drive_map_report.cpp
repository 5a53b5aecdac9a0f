/*
 * Turns the skipped lines of the drive map into one warning, a heading followed by a line per
 * problem such as "3. sor: TEXT (REASON)".
 */
#include "startup/drive_map_report.h"

#include <string>

namespace balnex {

std::optional<message> drive_map_report(const std::vector<platform::drive_map_problem>& problems) {
  if (problems.empty()) return std::nullopt;
  std::string text = "A drives.map fájl alábbi sorai kimaradtak:";
  for (const auto& p : problems)
    text += "\n" + std::to_string(p.line) + ". sor: " + p.text + " (" + p.reason + ")";
  return message{.text = text, .title = "Figyelem", .icon = mb_icon::exclamation};
}

}  // namespace balnex
