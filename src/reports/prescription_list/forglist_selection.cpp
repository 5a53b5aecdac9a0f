/*
 * Joins prescriptions with their items by walking two cursors, one over forg by date and one over
 * forgtet by serial. Filters on the prescription are tested first, so the items of a rejected one
 * are never sought. The prescription's fields are then gathered once and copied into a row for
 * each item that passes the service and VAT filters. A prescription with no passing item leaves no
 * row.
 */
#include "reports/prescription_list/forglist_selection.h"

#include "reports/unreadable_field.h"
#include "routines/text_routines.h"
#include "store/cursor/cursor.h"

namespace balnex::reports {

namespace {

// Texts compare over their whole length, trailing blanks ignored.
bool same_text(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

// A filter holding only blanks counts as not set.
bool set(std::string_view filter) { return !trim_both(filter).empty(); }

// Stops the whole selection on an unreadable number, since a row left out or counted as 0 would
// falsify the totals.
Decimal number_of(const store::tagged_table& t, const store::record_view& r, std::size_t field,
                  const char* name) {
  const std::optional<Decimal> n = r.number(field);
  if (!n) unreadable_field(t, r.recno(), name);
  return *n;
}

}  // namespace

std::vector<forglist_row> select_forglist(store::tagged_table& forg, store::tagged_table& forgtet,
                                          const forglist_filters& f) {
  const std::size_t sorszam = forg.field_index("sorszam"), datum = forg.field_index("datum"),
                    taj = forg.field_index("taj"), orvos = forg.field_index("orvos"),
                    forghely = forg.field_index("forghely"), jog = forg.field_index("jog"),
                    bno = forg.field_index("bno"), korr = forg.field_index("korr");
  const std::size_t t_sorszam = forgtet.field_index("sorszam"), cikk = forgtet.field_index("cikk"),
                    cikknev = forgtet.field_index("cikknev"), menny = forgtet.field_index("menny"),
                    ertek = forgtet.field_index("ertek"), terit = forgtet.field_index("terit"),
                    tbtam = forgtet.field_index("tbtam"), afa = forgtet.field_index("afa");
  const bool by_service = set(f.service_text);

  store::cursor rx(forg);
  rx.set_order("datum");
  store::cursor items(forgtet);
  items.set_order("sorszam");
  std::vector<forglist_row> lista;
  const bool from_start = f.from.empty();
  for (bool on = from_start ? rx.go_top() : rx.seek_at_or_after({store::key_value::date(f.from)});
       on; on = rx.skip()) {
    const store::record_view h = rx.record();
    const std::optional<Date> d = h.date(datum);
    if (!d) unreadable_field(forg, h.recno(), "datum");
    // The tag runs in date order, so the first date past the end finishes the walk. The end date
    // itself is still included.
    if (!f.to.empty() && *d > f.to) break;
    if (!f.from.empty() && *d < f.from) continue;
    if (set(f.taj) && !same_text(h.text(taj), f.taj)) continue;
    if (set(f.forghely) && !same_text(h.text(forghely), f.forghely)) continue;
    // The title is read only after the date, TAJ and place filters, so an unreadable one in a
    // prescription they reject raises no error.
    const int title = static_cast<int>(number_of(forg, h, jog, "jog").round_to_integer());
    if (f.jog != 0 && title != f.jog) continue;
    if (set(f.bno) && !same_text(h.text(bno), f.bno)) continue;
    if (f.corrections_only && trim_both(h.text(korr)).empty()) continue;

    forglist_row head;
    head.sorszam_a = std::string(trim_right(h.text(sorszam)));
    head.datum = *d;
    head.taj = std::string(trim_right(h.text(taj)));
    head.orvos = std::string(trim_right(h.text(orvos)));
    head.forghely = std::string(trim_right(h.text(forghely)));
    head.jog = title;
    head.bno = std::string(trim_right(h.text(bno)));
    head.korr = std::string(trim_right(h.text(korr)));
    // The stored bytes are kept for comparing with the items' own serial field, while the seek
    // below takes the serial as text.
    const std::string serial(h.raw(sorszam));
    for (bool item = items.seek(h.text(sorszam)); item; item = items.skip()) {
      const store::record_view t = items.record();
      // Items of one serial stand together in the tag; without this stop the walk would run on
      // into the items of other prescriptions.
      if (t.raw(t_sorszam) != serial) break;
      // With a service text but no code, every item is skipped, so the list comes out empty rather
      // than unfiltered.
      if (by_service && (f.cikk.empty() || !same_text(t.text(cikk), f.cikk))) continue;
      if (set(f.afa) && !same_text(t.text(afa), f.afa)) continue;
      forglist_row row = head;
      row.cikk = std::string(trim_right(t.text(cikk)));
      row.cikknev = std::string(trim_right(t.text(cikknev)));
      // Amounts are read for passing items only, so a bad number in a filtered-out item does not
      // stop the list.
      row.menny = number_of(forgtet, t, menny, "menny");
      row.ertek = number_of(forgtet, t, ertek, "ertek");
      row.terit = number_of(forgtet, t, terit, "terit");
      row.tbtam = number_of(forgtet, t, tbtam, "tbtam");
      row.afa = std::string(trim_right(t.text(afa)));
      lista.push_back(std::move(row));
    }
  }
  return lista;
}

}  // namespace balnex::reports
