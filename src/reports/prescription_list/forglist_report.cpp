/*
 * Turns the filters and the finished rows of the list into what the report printer takes: a layout
 * with heading lines, and a table of cells. Layout and rows meet only through the field indexes,
 * which say for each column which cell it shows. The rows arrive with their totals already worked
 * out, and the code here just tells item, marker and total rows apart and places their values.
 */
#include "reports/prescription_list/forglist_report.h"

#include "routines/environment.h"
#include "routines/text_routines.h"

namespace balnex::reports {

namespace {

// Cell positions shared by the columns and the rows. The item row is filled by position, so its
// value list must keep exactly this order; field_count stays last because it gives the width of a
// row.
enum field : std::size_t {
  f_sorszam, f_datum, f_taj, f_orvos, f_forghely, f_jog, f_bno, f_korr,
  f_cikk, f_cikknev, f_menny, f_ertek, f_terit, f_tbtam, f_afa, field_count
};

std::string or_all(const std::string& value) {
  const std::string_view v = trim_both(value);
  return v.empty() ? std::string("mind") : std::string(v);
}

// Titles count from 1 and the array from 0, so title 1 reads element 0. A number outside the array
// gives an empty cell instead of a read past its end.
std::string title_short(int jog) {
  if (jog < 1 || jog > static_cast<int>(xjogcim2.size())) return "";
  return xjogcim2[static_cast<std::size_t>(jog - 1)];
}

}  // namespace

std::vector<std::string> forglist_filter_lines(const forglist_filters& f, const forglist_heading& h) {
  std::vector<std::string> lines;
  if (f.from.empty() && f.to.empty())
    lines.push_back("Időszak: mind");
  else
    lines.push_back("Időszak: " + (f.from.empty() ? std::string("") : f.from.to_text()) + " - " +
                    (f.to.empty() ? std::string("") : f.to.to_text()));
  std::string place = or_all(f.forghely);
  // The place's name is added only beside a code, so that a leftover name never follows "mind".
  if (!trim_both(f.forghely).empty() && !trim_both(h.place_name).empty())
    place += " " + std::string(trim_both(h.place_name));
  std::string title = f.jog == 0 ? std::string("mind") : std::to_string(f.jog);
  if (f.jog != 0 && !h.title_name.empty()) title += " " + h.title_name;
  lines.push_back("Forgalmazói hely: " + place + "    Jogcím: " + title + "    BNO: " + or_all(f.bno));
  // A service text without a code is named as such in the heading, which explains an empty list:
  // the selection lets no item through in that case.
  std::string service = or_all(f.service_text);
  if (!trim_both(f.service_text).empty())
    service += f.cikk.empty() ? std::string(" (nincs kiválasztott kód)") : " (" + f.cikk + ")";
  lines.push_back("Szolgáltatás: " + service + "    ÁFA: " + or_all(f.afa) + "    TAJ: " + or_all(f.taj));
  lines.push_back(std::string("Korrekciós tételek: ") + (f.corrections_only ? "csak azok" : "mind") +
                  "    Összesítés: " +
                  (f.totals_only ? "csak jogcímenként, szolgáltatásonként" : "tételekkel együtt"));
  return lines;
}

report_layout forglist_report_layout(const forglist_filters& filters, const forglist_heading& heading) {
  report_layout l;
  l.name = "forglist";
  l.title = "Vényforgalmi lista";
  l.subtitles = forglist_filter_lines(filters, heading);
  l.institution = heading.institution;
  l.print_date = heading.printed;
  l.orientation = page_orientation::landscape;
  l.font_points = 8;
  report_column jog = text_column("Jogc.", f_jog, 5);
  report_column menny = number_column("Menny.", f_menny, 7, 0);
  l.columns = {text_column("Sorsz.", f_sorszam, 6),
               date_column("Dátum", f_datum),
               text_column("TAJ", f_taj, 10),
               text_column("Azonosító", f_orvos, 14),
               text_column("Hely", f_forghely, 4),
               text_column("Jogc.", f_jog, 5),
               text_column("BNO", f_bno, 6),
               text_column("Korr.", f_korr, 5),
               text_column("Kód", f_cikk, 9),
               wide_text_column("Szolgáltatás", f_cikknev),
               number_column("Menny.", f_menny, 7, 0),
               number_column("Érték", f_ertek, 11, 2),
               number_column("Térítés", f_terit, 11, 2),
               number_column("TB tám.", f_tbtam, 11, 2),
               text_column("ÁFA", f_afa, 4)};
  l.grand_total_caption.clear();  // slista brings its own totals
  return l;
}

vector_report_rows forglist_report_rows(const std::vector<forglist_row>& rows) {
  vector_report_rows out(field_count);
  for (const forglist_row& r : rows) {
    if (!r.is_total()) {
      // The cell stays a default value when the prescription has no date, so no empty date is
      // handed to the printer.
      report_value datum;
      if (!r.datum.empty()) datum = r.datum;
      out.add({r.sorszam_a, datum, r.taj, r.orvos, r.forghely, title_short(r.jog), r.bno, r.korr,
               r.cikk, r.cikknev, r.menny, r.ertek, r.terit, r.tbtam, r.afa});
      continue;
    }
    // Markers have to be caught before the amounts are copied, or their quantity of -1 would be
    // printed as a figure.
    if (!r.carries_amounts()) {
      // The heading "Összesítések:" or a separator.
      if (r.orvos.empty()) {
        out.add({});
      } else {
        std::vector<report_value> cells(field_count);
        // The heading's text travels in orvos but is printed in the name column; the dots in its
        // cikk are left out.
        cells[f_cikknev] = r.orvos;
        out.add(std::move(cells), row_style::bold);
      }
      continue;
    }
    // Only the code, name and amount cells are filled, so the "*" in sorszam_a does not reach the
    // paper.
    std::vector<report_value> cells(field_count);
    cells[f_cikk] = r.cikk;
    cells[f_cikknev] = r.cikknev;
    cells[f_menny] = r.menny;
    cells[f_ertek] = r.ertek;
    cells[f_terit] = r.terit;
    cells[f_tbtam] = r.tbtam;
    out.add(std::move(cells), row_style::bold);
  }
  return out;
}

}  // namespace balnex::reports
