#include "reports/statements/statement_texts.h"

namespace balnex::reports {

namespace {

// Both names end in ".XLS" followed by "X": an .xlsx file named as the
// statements have always named theirs.
std::string dated_name(std::string_view stem, Date from, Date to) {
  return std::string(stem) + from.to_text() + "_" + to.to_text() + ".XLS" + "X";
}

}  // namespace

std::string fkimutat_file_name(Date from, Date to) { return dated_name("Kezelések", from, to); }

std::string tkimutat_file_name(Date from, Date to) {
  return dated_name("Teljesített kezelések ", from, to);
}

std::string statement_done_text(const std::filesystem::path& file) {
  return file.string() + " kimutatás elkészült.";
}

std::string statement_failed_text(const std::filesystem::path& file, const std::string& reason) {
  return "A kimutatás nem készült el!\n" + file.string() + "\n" + reason;
}

}  // namespace balnex::reports
