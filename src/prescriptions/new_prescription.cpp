/*
 * Fills a new prescription from the one with the highest serial, found through the serial order.
 * fill_new_prescription clears the placeholder, works out the defaults and then writes them. The
 * serial comes from a callable, so the caller chooses how numbers are shared between desks.
 */
#include "prescriptions/new_prescription.h"

#include "prescriptions/rx_rows.h"
#include "prescriptions/rx_tables.h"
#include "routines/text_routines.h"
#include "store/cursor/cursor.h"

namespace balnex::prescriptions {
namespace {

// The record with the highest serial, if any record has a serial.
std::optional<std::uint32_t> last_by_serial(store::tagged_table& forg) {
  store::cursor c(forg);
  c.set_order(serial_tag);
  // Blank serials sort first, so a blank one at the bottom means that no record has a serial.
  if (!c.go_bottom() || trim_both(c.record().raw("sorszam")).empty()) return std::nullopt;
  return c.recno();
}

}  // namespace

int highest_serial(store::tagged_table& forg) {
  const auto last = last_by_serial(forg);
  return last ? serial_number(forg.record(*last).raw("sorszam")) : 0;
}

int take_next_serial(store::tagged_table& forg) { return highest_serial(forg) + 1; }

serial_taker desk_serial_taker(store::work_areas& areas) {
  // Captures areas by reference, so the work areas must outlive the returned taker.
  return [&areas](store::tagged_table& forg) {
    for (const std::string& alias : areas.aliases()) {
      store::work_area& a = areas.area(alias);
      // Compared by address, so the alias under which forg is open does not matter.
      if (&a.table() != &forg) continue;
      // Outside a container there is no value lock to use; the fallback below takes highest + 1.
      if (!a.in_container()) break;
      return static_cast<int>(a.take_next_value(serial_tag, "sorszam"));
    }
    return take_next_serial(forg);
  };
}

prescription_defaults new_prescription_defaults(store::tagged_table& forg, Date today,
                                                const serial_taker& take) {
  prescription_defaults d;
  d.sorszam = serial_text(take(forg));
  d.datum = today;
  d.forghely = std::string(default_place);
  // The serial just taken is not written yet, so this still finds the previous prescription.
  const auto last = last_by_serial(forg);
  if (!last) return d;
  const std::optional<Date> datum = forg.record(*last).date("datum");
  if (!datum || datum->empty()) return d;
  d.datum = *datum;
  if (std::string place = text_of(forg, *last, "forghely"); !trim_both(place).empty())
    d.forghely = std::move(place);
  if (const int jog = stored_count(forg, *last, "jog"); jog != 0) d.jog = jog;
  return d;
}

bool remove_placeholder(store::tagged_table& forg, std::uint32_t new_recno) {
  // An empty table gets its new record as record 1: that one stays.
  if (new_recno == 1 || forg.record_count_with_deleted() < 1 || forg.is_deleted(1)) return false;
  if (!trim_both(forg.record(1).raw("sorszam")).empty()) return false;
  forg.delete_record(1);
  return true;
}

prescription_defaults fill_new_prescription(store::tagged_table& forg, std::uint32_t new_recno,
                                            Date today, const serial_taker& take) {
  remove_placeholder(forg, new_recno);
  // Must come before the writes: once the new record carries the highest serial, it would be read
  // as its own predecessor.
  const prescription_defaults d = new_prescription_defaults(forg, today, take);
  forg.replace_raw(new_recno, "sorszam", d.sorszam);
  forg.replace_date(new_recno, "datum", d.datum);
  forg.replace_text(new_recno, "forghely", d.forghely);
  put_number(forg, new_recno, "jog", d.jog);
  return d;
}

}  // namespace balnex::prescriptions
