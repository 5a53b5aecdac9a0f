/*
 * Builds the file names and serial texts that the export and the import both depend on, and tells
 * whether this installation takes part. serial_text and serial_value are inverses for 0 to 999999,
 * and existing_spelling bridges media whose file names differ in letter case.
 */
#include "exchange/exchange_medium.h"

#include <stdexcept>

#include "store/file/file_name_case.h"
#include "store/table/schema.h"

namespace balnex::exchange {

bool exchanges_prescriptions(const environment& env) { return env.ytbkod == exchange_code; }

message not_exchanging_message() {
  return {"Ez a telepítés nem cserél vényeket más telephellyel.\n"
          "A vények kimentése és fogadása csak a " + std::string(exchange_code) +
              " kódú elszámolásban használható.",
          "Vénycsere", mb_icon::exclamation, mb_buttons::ok, 1};
}

std::filesystem::path medium_table_path(const std::filesystem::path& folder,
                                        std::string_view stem) {
  return folder / (std::string(stem) + ".DBF");
}

std::filesystem::path medium_index_path(const std::filesystem::path& folder,
                                        std::string_view stem) {
  return folder / (std::string(stem) + ".CDX");
}

std::filesystem::path existing_spelling(store::vfs& fs, const std::filesystem::path& file) {
  // The exact name wins; only then is the folder listed and the first match taken, so a caller
  // still has to check that the result exists.
  if (fs.exists(file)) return file;
  const std::string wanted = file.filename().string();
  for (const store::folder_entry& e : fs.list_folder(file.parent_path()))
    if (!e.folder && store::same_name_folded(e.name, wanted)) return file.parent_path() / e.name;
  return file;
}

std::span<const store::tag_def> medium_tags(std::string_view local) {
  return store::table_definition(local).tags;
}

// 121 has three digits and gets three blanks; the equal width makes text order the same as number
// order in an index.
std::string serial_text(int n) {
  if (n < 0 || n > 999999) throw std::overflow_error("a serial beyond six digits");
  std::string digits = std::to_string(n);
  return std::string(6 - digits.size(), ' ') + digits;
}

int serial_value(std::string_view sorszam) {
  std::size_t i = 0;
  while (i < sorszam.size() && sorszam[i] == ' ') ++i;
  long long v = 0;
  // Digits are taken only while v is below 100000000, so it ends at 999999999 at most and fits an
  // int; "1234567890" gives 123456789.
  for (; i < sorszam.size() && sorszam[i] >= '0' && sorszam[i] <= '9'; ++i)
    if (v < 100000000) v = v * 10 + (sorszam[i] - '0');
  return static_cast<int>(v);
}

}  // namespace balnex::exchange
