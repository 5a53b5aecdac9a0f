/*
 * Turns the result of a settlement run into two printable reports. Each report is a pair of
 * functions, one for the layout and one for the rows, and the two must be used together: the
 * layout's columns pick their cells by the field numbers of the enums below, which are positions
 * in the rows. The functions keep no state, so they can be called in either order. Decimal amounts
 * become text with two decimals before they reach the rows.
 */
#include "settlement/window/settlement_reports.h"

namespace balnex::settlement {
namespace {

std::string period_text(const run_summary& s) {
  return s.datum1.to_text() + " - " + s.datum2.to_text();
}

report_value number(Decimal d) { return d.to_screen(2); }
report_value count(long long n) { return std::to_string(n); }

// The order of these names is the order of the values in tbhiba_rows(); a field inserted in one
// place has to be inserted in the other, or the columns show the wrong values.
enum tbhiba_field : std::size_t { h_hiba, h_sorszam, h_datum, h_forghely, h_orvos, h_jog, h_szoveg };
enum tbelszam_field : std::size_t { e_caption, e_value, e_afa, e_brutto };

}  // namespace

report_layout tbhiba_layout(const run_summary& summary, std::size_t errors, Date printed) {
  report_layout l;
  l.name = "tbhiba";
  l.title = "TB elszámolás hibalista";
  l.subtitles = {"Elszámolási időszak: " + period_text(summary)};
  l.institution = summary.gyfnev;
  l.print_date = printed;
  // The value arrives as text, so the right alignment of a number has to be set by hand.
  report_column jog = text_column("Jog", h_jog, 4);
  jog.alignment = cell_alignment::right;
  l.columns = {text_column("Hiba", h_hiba, 5),
               text_column("Sorszám", h_sorszam, 8),
               date_column("Dátum", h_datum),
               text_column("Forg.hely", h_forghely, 9),
               text_column("Vényazonosító", h_orvos, 19),
               jog,
               wide_text_column("Hiba leírása", h_szoveg)};
  l.grand_total_caption.clear();
  // The count comes from the caller and is not taken from the rows, so it must be the size of the
  // same list that goes to tbhiba_rows().
  l.closing_lines = {"Hibás vények száma: " + std::to_string(errors)};
  return l;
}

vector_report_rows tbhiba_rows(const std::vector<tbhiba_row>& errors) {
  vector_report_rows rows(7);
  for (const tbhiba_row& e : errors) {
    // An empty date leaves the cell at its default value, so that no empty Date is passed on for
    // printing.
    report_value datum;
    if (!e.datum.empty()) datum = e.datum;
    rows.add({std::to_string(e.hiba), e.sorszam, datum, e.forghely, e.orvos,
              std::to_string(e.jog), e.hibamezo});
  }
  return rows;
}

std::string vat_bucket_caption(vat_bucket_id id) {
  switch (id) {
    case vat_bucket_id::s15: return "15 %";
    case vat_bucket_id::s20: return "20 %";
    case vat_bucket_id::s25: return "25 %";
    case vat_bucket_id::s27: return "27 %";
    case vat_bucket_id::stam: return "TAM";
    case vat_bucket_id::sk0: return "Korr. 0 %";
    case vat_bucket_id::sk12: return "Korr. 12 %";
    case vat_bucket_id::sk15: return "Korr. 15 %";
    case vat_bucket_id::sk20: return "Korr. 20 %";
    case vat_bucket_id::sk25: return "Korr. 25 %";
    case vat_bucket_id::sk27: return "Korr. 27 %";
    case vat_bucket_id::sktam: return "Korr. TAM";
  }
  // Reached just for a value outside the cases above; such a bucket gets an empty caption. A new
  // bucket needs its own case here.
  return {};
}

report_layout tbelszam_layout(const run_summary& summary, Date printed) {
  report_layout l;
  l.name = "tbelszam";
  l.title = "TB elszámolás összesítő";
  // Across the page: the company's name and address fit beside the captions.
  l.orientation = page_orientation::landscape;
  l.subtitles = {"Elszámolási időszak: " + period_text(summary)};
  l.institution = summary.gyfnev;
  l.print_date = printed;
  auto right = [](std::string head, std::size_t field, int chars) {
    report_column c = text_column(std::move(head), field, chars);
    c.alignment = cell_alignment::right;
    return c;
  };
  // The second column serves two purposes: it holds the single values of the upper rows and the
  // net amounts of the VAT table, hence its double heading.
  report_column value = wide_text_column("Érték / Nettó", e_value);
  value.alignment = cell_alignment::right;
  l.columns = {text_column("Megnevezés", e_caption, 33), value, right("ÁFA", e_afa, 13),
               right("Bruttó", e_brutto, 14)};
  l.grand_total_caption.clear();
  return l;
}

// The first thirteen rows fill just the caption and the value; from the bold heading row on, all
// four columns are used.
vector_report_rows tbelszam_rows(const run_summary& s) {
  vector_report_rows rows(4);
  rows.add({std::string("Cég neve"), s.gyfnev});
  rows.add({std::string("Tulajdonos"), s.tulnev});
  rows.add({std::string("Cím"), s.address});
  rows.add({std::string("Elszámolási időszak"), period_text(s)});
  rows.add({std::string("TB elszámolás sorszáma"), count(s.tbsorsz)});
  rows.add({std::string("Vények száma"), count(s.counters.venydb)});
  rows.add({std::string("Korrekciós tételek száma"), count(s.counters.korrdb)});
  rows.add({std::string("Térítési díj összesen"), number(s.counters.sumterit)});
  rows.add({std::string("Telephelyek száma"), count(s.telepsz)});
  rows.add({std::string("Önkorrekciós jegyzőkönyvek száma"), count(s.onkorrjkv)});
  rows.add({std::string("Egyedi engedélyek fénymásolata"), count(s.egyedidb)});
  rows.add({std::string("Elszámolt vények"), count(static_cast<long long>(s.prescriptions))});
  rows.add({std::string("Tételsorok"), count(static_cast<long long>(s.lines))});
  rows.add({std::string("TB támogatás ÁFA szerint"), std::string("Nettó"), std::string("ÁFA"),
            std::string("Bruttó")},
           row_style::bold);
  // The total adds the Decimals themselves, not their printed texts. Correction buckets take part
  // with their own sign: 100 in one bucket and -30 in another give 70.
  vat_bucket sum;
  // The loop casts its index to vat_bucket_id, so the ids have to run from 0 without gaps up to
  // vat_bucket_count; their numeric order is the order of the printed rows.
  for (std::size_t i = 0; i < vat_bucket_count; ++i) {
    const auto id = static_cast<vat_bucket_id>(i);
    const vat_bucket& b = s.totals[id];
    rows.add({vat_bucket_caption(id), number(b.netto), number(b.afa), number(b.brutto)});
    sum.netto += b.netto;
    sum.afa += b.afa;
    sum.brutto += b.brutto;
  }
  rows.add({std::string("Összesen"), number(sum.netto), number(sum.afa), number(sum.brutto)},
           row_style::bold);
  return rows;
}

}  // namespace balnex::settlement
