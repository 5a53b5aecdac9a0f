#include "settlement/prescription_reader.h"

#include <stdexcept>

#include "routines/text_routines.h"
#include "store/cursor.h"
#include "store/table.h"
#include "store/tagged_table.h"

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

// Anything with a path(): store::table or store::tagged_table.
template <typename T>
[[noreturn]] void unreadable(const store::record_view& r, T& t, std::string_view field) {
  throw std::runtime_error(t.path().string() + " record " + std::to_string(r.recno()) +
                           ": unreadable " + std::string(field));
}

template <typename T>
Decimal number(const store::record_view& r, T& t, std::string_view field) {
  const std::optional<Decimal> v = r.number(field);
  if (!v) unreadable(r, t, field);
  return *v;
}

template <typename T>
Date date(const store::record_view& r, T& t, std::string_view field) {
  const std::optional<Date> v = r.date(field);
  if (!v) unreadable(r, t, field);
  return *v;
}

template <typename T>
rx_header header_of(const store::record_view& r, T& t) {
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

template <typename T>
rx_item item_of(const store::record_view& r, T& t) {
  return {r.text_trimmed("cikk"), number(r, t, "menny"), number(r, t, "fmenny"), {}};
}

// The occasion of a forgdat row; nullopt for a row without treatment date.
template <typename T>
std::optional<rx_occasion> occasion_of(const store::record_view& o, T& t) {
  const Date kdat = date(o, t, "kdat");
  if (kdat.empty()) return std::nullopt;  // not given yet: not settled
  return rx_occasion{kdat,
                     number(o, t, "far"),
                     number(o, t, "tbar"),
                     number(o, t, "tbft"),
                     number(o, t, "kvaft"),
                     o.text_trimmed("tbsz"),
                     o.text_trimmed("afa")};
}

// The record numbers of the rows of one serial, in stored order.
std::vector<std::uint32_t> rows_of(store::cursor& by_serial, std::string_view serial_raw) {
  std::vector<std::uint32_t> rows;
  if (!by_serial.seek(serial_raw)) return rows;
  const std::size_t field = by_serial.table().field_index("sorszam");
  // The tag compares without letter case; the serial must match exactly.
  for (; !by_serial.eof(); by_serial.skip()) {
    const store::record_view r = by_serial.record();
    if (trim_right(r.raw(field)) != trim_right(serial_raw)) break;
    rows.push_back(r.recno());
  }
  return rows;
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
    rx_item item = item_of(r, *forgtet_);
    if (occasions != occasions_.end()) {
      for (std::uint32_t occ_recno : occasions->second) {
        const store::record_view o = forgdat_->record(occ_recno);
        if (o.text_trimmed("cikk") != item.cikk) continue;
        if (std::optional<rx_occasion> occasion = occasion_of(o, *forgdat_))
          item.occasions.push_back(std::move(*occasion));
      }
    }
    rx.items.push_back(std::move(item));
  }
  return rx;
}

indexed_prescription_reader::indexed_prescription_reader(store::tagged_table& forgtet,
                                                         store::tagged_table& forgdat)
    : items_(std::make_unique<store::cursor>(forgtet)),
      occasions_(std::make_unique<store::cursor>(forgdat)) {
  items_->set_order("sorszam");
  occasions_->set_order("sorszam");
}

indexed_prescription_reader::~indexed_prescription_reader() = default;

prescription indexed_prescription_reader::read(store::tagged_table& forg, std::uint32_t recno) {
  prescription rx;
  const store::record_view head = forg.record(recno);
  rx.header = header_of(head, forg);
  const std::string serial(head.raw("sorszam"));
  const std::vector<std::uint32_t> items = rows_of(*items_, serial);
  if (items.empty()) return rx;
  store::tagged_table& forgtet = items_->table();
  store::tagged_table& forgdat = occasions_->table();
  const std::vector<std::uint32_t> occasions = rows_of(*occasions_, serial);
  // Each occasion row's service code and value, read once for all items.
  std::vector<std::pair<std::string, std::optional<rx_occasion>>> dated;
  dated.reserve(occasions.size());
  for (std::uint32_t occ_recno : occasions) {
    const store::record_view o = forgdat.record(occ_recno);
    dated.emplace_back(o.text_trimmed("cikk"), occasion_of(o, forgdat));
  }
  for (std::uint32_t item_recno : items) {
    rx_item item = item_of(forgtet.record(item_recno), forgtet);
    for (const auto& [cikk, occasion] : dated)
      if (occasion && cikk == item.cikk) item.occasions.push_back(*occasion);
    rx.items.push_back(std::move(item));
  }
  return rx;
}

}  // namespace balnex::settlement
