/*
 * Lays the statement out on one worksheet, moving a single row counter down from the headings
 * through the occasions to the two totals. Occasion rows hold only indexes, so the prescription
 * and service texts are looked up in klista while writing. The sums are taken ready from klista
 * and are not worked out again here.
 */
#include "reports/statements/fkimutat_sheet.h"

#include <array>

#include "reports/statements/sheet_formats.h"

namespace balnex::reports {

namespace {

using platform::cell_format;
using platform::horizontal_alignment;

// Column positions from 0, in the same order as the headings in write_fkimutat_sheet; a column
// moved in one place must be moved in the other.
enum column : int { serial, identifier, day, number, code, name, support, correction };

cell_format centred() { return {.align = horizontal_alignment::centre}; }
cell_format forints() { return {.number_format = std::string(whole_forints)}; }

}  // namespace

// The 2 stands for the total rows written below the occasions.
int fkimutat_rows_that_fit() { return rows_that_fit(2); }

void write_fkimutat_sheet(platform::worksheet& sheet, const fkimutat_heading& h, const klista& k) {
  sheet.write_text(0, 0, "Cégnév: " + h.company, small_text());
  sheet.write_text(1, 0,
                   "Vény elszámolási időszak:  " + h.from.to_text() + " - " + h.to.to_text(),
                   small_text());
  sheet.write_text(2, 0, "Előző időszak záró dátuma:  " + h.closing.to_text(), small_text());
  sheet.write_text(3, 0,
                   "Tárgyidőszakban elszámolt, de előző időszakban teljesített OEP-es kezelések "
                   "kimutatása",
                   {.bold = true, .font_size = 9});
  const std::array<sheet_column, 8> columns{{{"Rögzítés sorszáma", 10, centred()},
                                             {"Vény azonosító", 20},
                                             {"Kezelés dátuma", 11},
                                             {"Kezelés sorszám", 9},
                                             {"Kezelés kódszáma", 11},
                                             {"Kezelés megnevezése", 36},
                                             {"Nettó TB térítés Ft.", 12},
                                             {"Korrekciós kód", 10, centred()}}};
  write_headings(sheet, columns);

  const cell_format centre = centred(), amount = forints();
  int row = first_data_row;
  for (const klista_row& r : k.rows) {
    const lista_entry& rx = k.prescription_of(r);
    const service_entry& service = k.service_of(r);
    sheet.write_text(row, serial, rx.sorszam, centre);
    sheet.write_text(row, identifier, rx.orvos);
    // Empty dates, service names and correction codes leave their cell unwritten; the other
    // columns are still filled, so an occasion not yet given keeps its row.
    if (!r.kdat.empty()) sheet.write_text(row, day, r.kdat.to_text());
    sheet.write_number(row, number, static_cast<double>(r.ksor), amount);
    sheet.write_text(row, code, service.cikk);
    if (!service.name.empty()) sheet.write_text(row, name, service.name);
    sheet.write_number(row, support, r.terit, amount);
    if (!rx.korr.empty()) sheet.write_text(row, correction, rx.korr, centre);
    ++row;
  }

  cell_format caption = small_text(true);
  caption.font_colour = heading_colour;
  const cell_format total{.bold = true, .number_format = std::string(whole_forints)};
  // The counter already stands on the row after the last occasion. Three occasions put the total
  // at first_data_row + 3 and the corrections at + 4; with none, the total takes first_data_row
  // itself.
  sheet.write_text(row, serial,
                   "Előző időszakban teljesített OEP-es kezelések nettó téritésí díj összesen",
                   caption);
  sheet.write_number(row, support, k.total, total);
  ++row;
  sheet.write_text(row, serial, "- Ebből korrekciós tételek összesen", caption);
  // This sum is already contained in the total above it, so the two must not be added together.
  sheet.write_number(row, support, k.correction_total, total);
}

}  // namespace balnex::reports
