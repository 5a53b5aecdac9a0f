/*
 * Checks an export date, turns it into a range of serials and writes the matching rows to the
 * medium. check_export_date yields the export_range that write_medium needs, so it has to succeed
 * first. write_table handles the three tables in the same way and differs only in the row filter
 * it is given. Serials are compared as numbers, through serial_value, and not as text.
 */
#include "exchange/export_rules.h"

#include <algorithm>

#include "exchange/exchange_medium.h"
#include "platform/drive_routines.h"
#include "store/cursor/cursor.h"

namespace balnex::exchange {
namespace {

message error_message(std::string text) {
  return {std::move(text), "Hiba", mb_icon::exclamation, mb_buttons::ok, 1};
}

// Whether a visible row of the table has a serial in the range; serials are
// right-aligned, so the sorszam tag holds them in number order.
bool any_in_range(store::tagged_table& t, int tol, int ig) {
  // Seeks the first serial not below tol and stops at the first one above ig: for 121 to 125, a
  // row with 123 answers true, while 130 as the next serial answers false without reading on.
  store::cursor c(t);
  c.set_order("sorszam");
  for (bool on = c.seek_at_or_after(serial_text(tol)); on; on = c.skip(1)) {
    const int v = serial_value(c.record().raw("sorszam"));
    if (v > ig) return false;
    if (v >= tol) return true;
  }
  return false;
}

void remove_quietly(store::vfs& fs, const std::filesystem::path& p) noexcept {
  try {
    fs.remove(p);
  } catch (...) {
    // The failure that brought us here is the one to tell.
  }
}

// One table of the medium: the rows that pass into a staging table with its
// index, synced, then renamed over the real names.
void write_table(store::vfs& fs, store::tagged_table& source, const medium_table& m,
                 const std::filesystem::path& folder, const store::table::record_filter& keep) {
  const std::string staging_stem = "~" + std::string(m.stem);
  const std::filesystem::path staging = medium_table_path(folder, staging_stem);
  const std::filesystem::path staging_index = medium_index_path(folder, staging_stem);
  remove_quietly(fs, staging);
  remove_quietly(fs, staging_index);
  try {
    source.copy_records(staging, keep);
    {
      // The inner block closes the staging copy before its files are renamed.
      store::tagged_table copy(fs, staging, medium_tags(m.local));
      copy.sync();
    }
    // Renaming over the spelling already there replaces a lower-case forg.dbf on a drive that
    // tells case apart, instead of leaving two files whose names differ only in case.
    const std::filesystem::path index = existing_spelling(fs, medium_index_path(folder, m.stem));
    const std::filesystem::path table = existing_spelling(fs, medium_table_path(folder, m.stem));
    fs.rename(staging_index, index);
    fs.rename(staging, table);
    fs.sync_dir(folder);
  } catch (...) {
    remove_quietly(fs, staging);
    remove_quietly(fs, staging_index);
    throw;
  }
}

}  // namespace

date_verdict check_export_date(export_tables& t, Date datum) {
  date_verdict v;
  if (datum.empty()) {
    v.refusal = error_message("A mező kitöltése kötelező!");
    return v;
  }
  store::cursor c(t.forg);
  c.set_order("datum");
  int tol = 0, ig = 0;
  bool any = false;
  // Rows of one date need not come in serial order, so both ends are tracked: serials 125, 121,
  // 130 give tol 121 and ig 130. The flag keeps the initial zeros from counting as a serial.
  for (bool on = c.seek({store::key_value::date(datum)}); on && c.date("datum") == datum;
       on = c.skip(1)) {
    const int s = serial_value(c.record().raw("sorszam"));
    tol = any ? std::min(tol, s) : s;
    ig = any ? std::max(ig, s) : s;
    any = true;
  }
  // From here a refusal keeps the cursor in the box, unlike the one for an empty date; success
  // clears the flag again.
  v.keep_focus = true;
  if (!any) {
    v.refusal = error_message("Nincs a dátumnak megfelelő vény!");
    return v;
  }
  if (!any_in_range(t.forgtet, tol, ig)) {
    v.refusal = error_message("Nincs a vény(ek)hez kezelés tétel!");
    return v;
  }
  if (!any_in_range(t.forgdat, tol, ig)) {
    v.refusal = error_message("Nincs a vény(ek)hez kezelési dátum tétel!");
    return v;
  }
  v.keep_focus = false;
  v.range = export_range{datum, tol, ig};
  return v;
}

bool check_export_drive(platform::drives& d, message_box& box, char letter) {
  if (letter != 'A') return true;
  box.show({"Tegyen be egy üres floppy lemezt a meghajtóba. Üssön ENTERT, ha kész !", "Adatmentés",
            mb_icon::exclamation, mb_buttons::ok, 1});
  return platform::DISKREADY(d, box, letter) && platform::DISKFREE(d, box, letter);
}

void write_medium(store::vfs& fs, export_tables& t, const export_range& range,
                  const std::filesystem::path& folder) {
  const auto in_range = [&range](const store::record_view& r) {
    const int s = serial_value(r.raw("sorszam"));
    return s >= range.tol && s <= range.ig;
  };
  write_table(fs, t.forg, medium_tables[0], folder, [&range](const store::record_view& r) {
    return r.date("datum") == range.datum;
  });
  write_table(fs, t.forgtet, medium_tables[1], folder, in_range);
  write_table(fs, t.forgdat, medium_tables[2], folder, in_range);
}

void store_company_date(store::tagged_table& ceg, std::string_view field, Date value) {
  store::cursor c(ceg);
  // An empty table throws, so the date cannot be lost without notice.
  if (!c.go_top()) throw store::store_error(ceg.path().string() + ": no company record");
  c.replace_date(field, value);
}

}  // namespace balnex::exchange
