#include "settlement/prescription_reader.h"

#include <stdexcept>

#include "routines/text_routines.h"
#include "store/table.h"

namespace balnex::settlement {
namespace {

using rows_by_serial = std::unordered_map<std::string, std::vector<std::uint32_t>>;

rows_by_serial list_by_serial(store::table& t) {
  rows_by_serial rows;
  const std::size_t sorszam = t.field_index("sorszam");
  for (std::uint32_t recno = 1; recno <= t.record_count_with_deleted(); ++recno) {
    const store::record_view r = t.record(recno);
    if (!r.deleted()) rows[std::string(trim_right(r.raw(sorszam)))].push_back(recno);
  }
  return rows;
}

[[noreturn]] void unreadable(const store::record_view& r, store::table& t, std::string_view field) {
  throw std::runtime_error(t.path().string() + " record " + std::to_string(r.recno()) +
                           ": unreadable " + std::string(field));
}

Decimal number(const store::record_view& r, store::table& t, std::string_view field) {
  const std::optional<Decimal> v = r.number(field);
  if (!v) unreadable(r, t, field);
  return *v;
}

Date date(const store::record_view& r, store::table& t, std::string_view field) {
  const std::optional<Date> v = r.date(field);
  if (!v) unreadable(r, t, field);
  return *v;
}

rx_header header_of(const store::record_view& r, store::table& t) {
  rx_header h;
  h.sorszam = r.text("sorszam");
  h.orvos = r.text_trimmed("orvos");
  h.pecset = r.text_trimmed("pecset");
  h.fdat = date(r, t, "fdat");
  h.bdat = date(r, t, "bdat");
  h.szuldat = date(r, t, "szuldat");
  h.taj = r.text_trimmed("taj");
  h.kgyszam = r.text_trimmed("kgyszam");
  h.bno = r.text_trimmed("bno");
  h.antsz = r.text_trimmed("antsz");
  h.naplo = r.text_trimmed("naplo");
  h.jog = static_cast<int>(number(r, t, "jog").round_to_integer());
  h.korr = r.text_trimmed("korr");
  h.forghely = r.text_trimmed("forghely");
  h.orszag = r.text_trimmed("orszag");
  h.nyomtip = r.text_trimmed("nyomtip");
  h.szpecs = r.text_trimmed("szpecs");
  h.szjdat = r.text_trimmed("szjdat");
  h.swazon = r.text_trimmed("swazon");
  h.vcikdat = r.text_trimmed("vcikdat");
  h.hely = r.text_trimmed("hely");
  return h;
}

}  // namespace

prescription_reader::prescription_reader(store::table& forgtet, store::table& forgdat)
    : forgtet_(&forgtet),
      forgdat_(&forgdat),
      items_(list_by_serial(forgtet)),
      occasions_(list_by_serial(forgdat)) {}

prescription prescription_reader::read(store::table& forg, std::uint32_t recno) {
  prescription rx;
  rx.header = header_of(forg.record(recno), forg);
  const std::string serial(trim_right(rx.header.sorszam));

  const auto items = items_.find(serial);
  if (items == items_.end()) return rx;
  const auto occasions = occasions_.find(serial);
  for (std::uint32_t item_recno : items->second) {
    const store::record_view r = forgtet_->record(item_recno);
    rx_item item{
        r.text_trimmed("cikk"), number(r, *forgtet_, "menny"), number(r, *forgtet_, "fmenny"), {}};
    if (occasions != occasions_.end()) {
      for (std::uint32_t occ_recno : occasions->second) {
        const store::record_view o = forgdat_->record(occ_recno);
        if (o.text_trimmed("cikk") != item.cikk) continue;
        const Date kdat = date(o, *forgdat_, "kdat");
        if (kdat.empty()) continue;  // not given yet: not settled
        item.occasions.push_back({kdat, number(o, *forgdat_, "far"), number(o, *forgdat_, "tbar"),
                                  number(o, *forgdat_, "tbft"), number(o, *forgdat_, "kvaft"),
                                  o.text_trimmed("tbsz"), o.text_trimmed("afa")});
      }
    }
    rx.items.push_back(std::move(item));
  }
  return rx;
}

}  // namespace balnex::settlement
