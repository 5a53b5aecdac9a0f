/*
 * Builds a landscape layout shared by both lists, which differ in name and title only, and the
 * rows to fill it. Layout and rows meet only through column positions, so a change to one needs
 * the same change in the other.
 */
#include "masterdata/catalogue/catalogue_reports.h"

#include "masterdata/catalogue/service_rules.h"

namespace balnex::masterdata {
namespace {

// Positions in a row, starting at 0: f_cikk is 0 and f_erv is 9. The order must be that of the
// values in rows.add(), and the number of entries that given to vector_report_rows.
enum field : std::size_t { f_cikk, f_nev, f_kisz, f_far, f_tbar, f_tbsz, f_tbft, f_afa, f_jog, f_erv };

report_layout catalogue_layout(std::string name, std::string title, const std::string& institution,
                               Date printed) {
  report_layout l;
  l.name = std::move(name);
  l.title = std::move(title);
  l.institution = institution;
  l.print_date = printed;
  l.orientation = page_orientation::landscape;
  l.columns = {text_column("TTT", f_cikk, 10),
               wide_text_column("Megnevezés", f_nev, 3),
               wide_text_column("Kategória", f_kisz, 1),
               number_column("Fogyasztói ár", f_far, 13, 2),
               number_column("TB ár", f_tbar, 13, 2),
               text_column("TB %", f_tbsz, 5),
               number_column("TB támogatás", f_tbft, 13, 2),
               text_column("ÁFA", f_afa, 4),
               text_column("Jogcímek", f_jog, 6),
               date_column("Érvényes", f_erv)};
  l.grand_total_caption.clear();
  return l;
}

}  // namespace

report_layout service_report_layout(const std::string& institution, Date printed) {
  return catalogue_layout("cikkek", "Szolgáltatások", institution, printed);
}

report_layout oep_report_layout(const std::string& institution, Date printed) {
  return catalogue_layout("oep", "OEP törzs", institution, printed);
}

vector_report_rows catalogue_report_rows(store::cursor& pointer) {
  vector_report_rows rows(10);
  // A second cursor does the walking, taking over only the order, so the caller's current record
  // is undisturbed.
  store::cursor walk(pointer.table());
  walk.set_order(pointer.order());
  for (bool on = walk.go_top(); on; on = walk.skip(1)) {
    const legal_flags flags{walk.logical("rhon"), walk.logical("rkgy"), walk.logical("ruba"),
                            walk.logical("r100"), walk.logical("r90")};
    // A number without a value prints as zero.
    auto number = [&walk](const char* f) -> report_value { return walk.number(f).value_or(Decimal{}); };
    // Stays a default report_value when the date is missing or empty.
    report_value erv;
    if (auto d = walk.date("erv"); d && !d->empty()) erv = *d;
    rows.add({walk.text("cikk"), walk.text("cikknev"), walk.text("kisz"), number("far"),
              number("tbar"), walk.record().text("tbsz"), number("tbft"),
              walk.record().text("afa"), jogki(flags), erv});
  }
  return rows;
}

}  // namespace balnex::masterdata
