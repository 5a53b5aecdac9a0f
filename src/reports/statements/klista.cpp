/*
 * Gathers the statement's data in two steps: select_period reads the prescriptions by date and
 * sorts them by serial, then list_occasions walks forgdat in the same serial order beside them.
 * That shared order lets one cursor move mostly forward. Rows refer to prescriptions by position,
 * so k.lista must not be reordered once the occasions are listed.
 */
#include "reports/statements/klista.h"

#include <algorithm>

#include "reports/statements/net_support.h"
#include "reports/unreadable_field.h"
#include "routines/text_routines.h"
#include "store/cursor/cursor.h"

namespace balnex::reports {

std::vector<lista_entry> select_period(store::tagged_table& forg, Date from, Date to) {
  const std::size_t sorszam = forg.field_index("sorszam");
  const std::size_t datum = forg.field_index("datum");
  const std::size_t orvos = forg.field_index("orvos");
  const std::size_t korr = forg.field_index("korr");
  store::cursor c(forg);
  c.set_order("datum");
  std::vector<lista_entry> lista;
  for (bool on = c.seek_at_or_after({store::key_value::date(from)}); on; on = c.skip()) {
    const store::record_view r = c.record();
    const std::optional<Date> d = r.date(datum);
    if (!d) unreadable_field(forg, r.recno(), "datum");
    if (*d > to) break;
    if (*d < from) continue;
    // The serial is kept twice: untouched bytes for matching forgdat, and trimmed text for the
    // sheet.
    lista.push_back({std::string(r.raw(sorszam)), std::string(trim_both(r.text(sorszam))),
                     std::string(trim_right(r.text(orvos))),
                     std::string(trim_both(r.text(korr)))});
  }
  // Serials are right-aligned digits of one width: byte order is their order.
  std::stable_sort(lista.begin(), lista.end(), [](const lista_entry& a, const lista_entry& b) {
    return a.serial_bytes < b.serial_bytes;
  });
  return lista;
}

void list_occasions(klista& k, store::tagged_table& forgdat, Date closing) {
  const std::size_t sorszam = forgdat.field_index("sorszam");
  const std::size_t cikk = forgdat.field_index("cikk");
  const std::size_t ksor = forgdat.field_index("ksor");
  const std::size_t kdat = forgdat.field_index("kdat");
  const std::size_t tbft = forgdat.field_index("tbft");
  const std::size_t afa = forgdat.field_index("afa");
  const code_page page = forgdat.page();
  store::cursor c(forgdat);
  c.set_order("sorcikk");
  // Rows and totals start afresh, so a second call replaces the earlier result instead of adding
  // to it.
  k.rows.clear();
  k.total = Decimal();
  k.correction_total = Decimal();
  for (std::uint32_t p = 0; p < k.lista.size(); ++p) {
    const lista_entry& rx = k.lista[p];
    // After the previous prescription the cursor stands on the next serial
    // of the tag, which is mostly this one: no seek is needed then.
    if (c.eof() || c.record().raw(sorszam) != rx.serial_bytes) {
      // The seek wants text, so the stored bytes are converted from the table's code page first. A
      // prescription without occasions is passed over.
      if (!c.seek(to_utf8(rx.serial_bytes, page))) continue;
    }
    for (; !c.eof(); c.skip()) {
      const store::record_view r = c.record();
      // Leaves the cursor on the first record of another serial, the very place where the next
      // prescription's check begins.
      if (r.raw(sorszam) != rx.serial_bytes) break;
      const std::optional<Date> day = r.date(kdat);
      if (!day) unreadable_field(forgdat, r.recno(), "kdat");
      // With a closing date of 31 January, an occasion of that day is listed and one of 1 February
      // is not. The numbers are read after this test, so an unreadable one in a later occasion
      // raises no error.
      if (!day->empty() && *day > closing) continue;
      const std::optional<Decimal> number = r.number(ksor);
      const std::optional<Decimal> support = r.number(tbft);
      if (!number) unreadable_field(forgdat, r.recno(), "ksor");
      if (!support) unreadable_field(forgdat, r.recno(), "tbft");
      klista_row row{p, k.services().number_of(r.raw(cikk), page),
                     static_cast<int>(number->round_to_integer()), *day,
                     net_support(*support, r.raw(afa))};
      k.total += row.terit;
      // Correction items count in both sums: supports of 500 on an ordinary and 200 on a corrected
      // prescription give a total of 700 and a correction total of 200.
      if (!rx.korr.empty()) k.correction_total += row.terit;
      k.rows.push_back(row);
    }
  }
}

}  // namespace balnex::reports
