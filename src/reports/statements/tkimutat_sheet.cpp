/*
 * Lays out the treatment statement from row 0 down: four text rows, the headings, then one sheet
 * row per lista row. The order matters because the workbook may be opened for rows written in
 * order. The mark of a row decides its caption and weight, and empty values leave their cells
 * unwritten.
 */
#include "reports/statements/tkimutat_sheet.h"

#include <array>

#include "reports/statements/sheet_formats.h"
#include "routines/text_routines.h"

namespace balnex::reports {

namespace {

using platform::cell_format;

// Column indexes from 0, in the same order as the columns array in write_tkimutat_sheet; a column
// moved in one has to move in the other.
enum column : int { caption, identifier, day, code, name, count, support };

}  // namespace

std::string tkimutat_row_caption(const std::string& mark) {
  if (mark == "KC") return "Kezelésfajta napi összesen";
  if (mark == "KN") return "Kezelések napi összesen";
  if (mark == "KH") return "Kezelések havi összesen";
  if (mark == "KS") return "Kezelések mindösszesen";
  return "";
}

int tkimutat_rows_that_fit() { return rows_that_fit(0); }

void write_tkimutat_sheet(platform::worksheet& sheet, const tkimutat_heading& h,
                          const std::vector<tkimutat_row>& lista) {
  sheet.write_text(0, 0, "Cégnév: " + h.company, small_text());
  sheet.write_text(1, 0, "Lekérdezési időszak: " + h.from.to_text() + " - " + h.to.to_text(),
                   small_text());
  sheet.write_text(2, 0,
                   "Lekérdezett kezelésa: " + h.cikk + " - " +
                       std::string(trim_both(h.service_text)),
                   small_text());
  sheet.write_text(3, 0, "Teljesített OEP-es kezelések kimutatása",
                   {.bold = true, .font_size = 10});
  const std::array<sheet_column, 7> columns{
      {{"Rögzítés sorszáma", 14, {.align = platform::horizontal_alignment::centre}},
       {"Vény azonosító", 14},
       {"Kezelés dátuma", 11},
       {"Kezelés azonosító", 11},
       {"Kezelés megnevezése", 36},
       {"Kezelések száma", 10},
       {"Nettó TB térítés Ft.", 12}}};
  write_headings(sheet, columns);

  int row = first_data_row;
  for (const tkimutat_row& r : lista) {
    // A row with an empty mark writes nothing but still advances the row number, which leaves the
    // blank line between blocks.
    if (!r.mark.empty()) {
      const bool bold = r.mark != "KC";
      const cell_format text{.bold = bold};
      const cell_format amount{.bold = bold, .number_format = std::string(whole_forints)};
      // Formats the whole row, so that cells not written below are covered as well.
      if (bold) sheet.set_row_format(row, text);
      sheet.merge(row, caption, row, identifier, tkimutat_row_caption(r.mark), text);
      // A KH row has "2024.10" as its date and no code or name, so columns 3 and 4 stay unwritten.
      if (!r.kdat.empty()) sheet.write_text(row, day, r.kdat, text);
      if (!r.cikk.empty()) sheet.write_text(row, code, r.cikk, text);
      if (!r.cikknev.empty()) sheet.write_text(row, name, r.cikknev, text);
      if (r.ksor != 0) sheet.write_number(row, count, static_cast<double>(r.ksor), amount);
      if (!r.terit.is_zero()) sheet.write_number(row, support, r.terit, amount);
    }
    ++row;
  }
}

}  // namespace balnex::reports
