/*
 * Assembles a prescription from its forg record and the forgtet and forgdat rows with the same
 * serial. One reader lists the row numbers of both tables by serial when it is built; the other
 * seeks them through cursors on the sorszam tag. Both fill the header first, then the items, then
 * the occasions, because an occasion is attached to an item already read. Field positions are kept
 * between calls and looked up again when the layout changes. A number or date that cannot be read
 * ends the read with unreadable_field.
 */
#include "settlement/prescription_reader.h"

#include <stdexcept>

#include "routines/text_routines.h"
#include "store/cursor/cursor.h"
#include "store/table/table.h"
#include "store/index/tagged_table.h"

namespace balnex::settlement {
namespace {

using rows_by_serial = std::unordered_map<std::string, std::vector<std::uint32_t>>;

rows_by_serial list_by_serial(store::table& t) {
  rows_by_serial rows;
  const std::size_t sorszam = t.field_index("sorszam");
  // Record numbers start at 1, and the count includes deleted records, which are skipped inside
  // the loop. Going upwards leaves each serial's list in stored order.
  for (std::uint32_t recno = 1; recno <= t.record_count_with_deleted(); ++recno) {
    const store::record_view r = t.record(recno);
    if (!r.deleted()) rows[std::string(trim_right(r.raw(sorszam)))].push_back(recno);
  }
  return rows;
}

// Anything with a path(): store::table or store::tagged_table.
template <typename T>
[[noreturn]] void unreadable(const store::record_view& r, T& t, std::string_view field) {
  // The message gives table, record and field for a person to find the spot; the second argument
  // carries the field name alone for the caller.
  throw unreadable_field(
      t.path().string() + " record " + std::to_string(r.recno()) + ": unreadable " +
          std::string(field),
      std::string(field));
}

// Fields are found by name once per table, not per row.
template <typename T>
Decimal number(const store::record_view& r, T& t, std::size_t field, std::string_view name) {
  const std::optional<Decimal> v = r.number(field);
  // unreadable does not return, so the value below is dereferenced only when there is one.
  if (!v) unreadable(r, t, name);
  return *v;
}

template <typename T>
Date date(const store::record_view& r, T& t, std::size_t field, std::string_view name) {
  const std::optional<Date> v = r.date(field);
  if (!v) unreadable(r, t, name);
  return *v;
}

}  // namespace

// Positions of the forg fields, resolved from one record of the table. It stands outside the
// unnamed namespace, as do the two structs after it, because the readers keep pointers to them as
// members.
struct forg_fields {
  explicit forg_fields(const store::record_view& r)
      : sorszam(r.index_of("sorszam")),
        orvos(r.index_of("orvos")),
        pecset(r.index_of("pecset")),
        fdat(r.index_of("fdat")),
        bdat(r.index_of("bdat")),
        szuldat(r.index_of("szuldat")),
        taj(r.index_of("taj")),
        kgyszam(r.index_of("kgyszam")),
        bno(r.index_of("bno")),
        antsz(r.index_of("antsz")),
        naplo(r.index_of("naplo")),
        jog(r.index_of("jog")),
        korr(r.index_of("korr")),
        forghely(r.index_of("forghely")),
        orszag(r.index_of("orszag")),
        nyomtip(r.index_of("nyomtip")),
        szpecs(r.index_of("szpecs")),
        szjdat(r.index_of("szjdat")),
        swazon(r.index_of("swazon")),
        vcikdat(r.index_of("vcikdat")),
        hely(r.index_of("hely")),
        datum(r.index_of("datum")),
        folytat(r.index_of("folytat")),
        jnodatv(r.index_of("jnodatv")) {}
  // Tells which layout the positions belong to. It is null until fields_for sets it, and only its
  // address is compared.
  const store::table_layout* layout = nullptr;
  std::size_t sorszam, orvos, pecset, fdat, bdat, szuldat, taj, kgyszam, bno, antsz, naplo, jog,
      korr, forghely, orszag, nyomtip, szpecs, szjdat, swazon, vcikdat, hely, datum, folytat,
      jnodatv;
};

struct item_fields {
  explicit item_fields(const store::record_view& r)
      : cikk(r.index_of("cikk")), menny(r.index_of("menny")), fmenny(r.index_of("fmenny")) {}
  const store::table_layout* layout = nullptr;
  std::size_t cikk, menny, fmenny;
};

struct occasion_fields {
  explicit occasion_fields(const store::record_view& r)
      : cikk(r.index_of("cikk")),
        kdat(r.index_of("kdat")),
        far(r.index_of("far")),
        tbar(r.index_of("tbar")),
        tbft(r.index_of("tbft")),
        kvaft(r.index_of("kvaft")),
        tbsz(r.index_of("tbsz")),
        afa(r.index_of("afa")) {}
  const store::table_layout* layout = nullptr;
  std::size_t cikk, kdat, far, tbar, tbft, kvaft, tbsz, afa;
};

namespace {

// The field indexes for the table of `r`, found again only when the
// reader meets another table (or the table another layout).
template <typename F>
const F& fields_for(std::shared_ptr<F>& slot, const store::record_view& r) {
  // Layouts are compared by address, so rows of the same table cost one pointer comparison instead
  // of a search by name for every field.
  if (!slot || slot->layout != &r.layout()) {
    slot = std::make_shared<F>(r);
    slot->layout = &r.layout();
  }
  // The reference is good until the slot is filled for another layout. Each of the three structs
  // has its own slot, so reading items does not disturb the header's positions.
  return *slot;
}

template <typename T>
rx_header header_of(const store::record_view& r, T& t, const forg_fields& f) {
  rx_header h;
  // Read with text, not text_trimmed like the other texts, so code that looks up or compares the
  // serial has to trim it itself.
  h.sorszam = r.text(f.sorszam);
  h.orvos = r.text_trimmed(f.orvos);
  h.pecset = r.text_trimmed(f.pecset);
  h.fdat = date(r, t, f.fdat, "fdat");
  h.bdat = date(r, t, f.bdat, "bdat");
  h.szuldat = date(r, t, f.szuldat, "szuldat");
  h.taj = r.text_trimmed(f.taj);
  h.kgyszam = r.text_trimmed(f.kgyszam);
  h.bno = r.text_trimmed(f.bno);
  h.antsz = r.text_trimmed(f.antsz);
  h.naplo = r.text_trimmed(f.naplo);
  // The stored number is rounded to a whole one, because jogcim chooses its code by an integer.
  h.jog = static_cast<int>(number(r, t, f.jog, "jog").round_to_integer());
  h.korr = r.text_trimmed(f.korr);
  h.forghely = r.text_trimmed(f.forghely);
  h.orszag = r.text_trimmed(f.orszag);
  h.nyomtip = r.text_trimmed(f.nyomtip);
  h.szpecs = r.text_trimmed(f.szpecs);
  h.szjdat = r.text_trimmed(f.szjdat);
  h.swazon = r.text_trimmed(f.swazon);
  h.vcikdat = r.text_trimmed(f.vcikdat);
  h.hely = r.text_trimmed(f.hely);
  h.datum = date(r, t, f.datum, "datum");
  h.folytat = r.logical(f.folytat);
  h.jnodatv = r.logical(f.jnodatv);
  return h;
}

template <typename T>
rx_item item_of(const store::record_view& r, T& t, const item_fields& f) {
  return {
      r.text_trimmed(f.cikk), number(r, t, f.menny, "menny"), number(r, t, f.fmenny, "fmenny"), {}};
}

// The occasion of a forgdat row; nullopt for a row without treatment date.
template <typename T>
std::optional<rx_occasion> occasion_of(const store::record_view& o, T& t,
                                       const occasion_fields& f) {
  // An unreadable date throws, while an empty one only drops the row. The amounts are read after
  // this test, so a bad amount in an undated row does not stop the run.
  const Date kdat = date(o, t, f.kdat, "kdat");
  if (kdat.empty()) return std::nullopt;  // not given yet: not settled
  return rx_occasion{kdat,
                     number(o, t, f.far, "far"),
                     number(o, t, f.tbar, "tbar"),
                     number(o, t, f.tbft, "tbft"),
                     number(o, t, f.kvaft, "kvaft"),
                     o.text_trimmed(f.tbsz),
                     o.text_trimmed(f.afa)};
}

// Files a dated row of the prescription: among its dated rows, and under
// the first item of its service code (none when no item has it).
void file_row(prescription& rx, const std::string& cikk, std::optional<rx_occasion>&& occasion) {
  if (!occasion) return;
  // Done before the search for an item, so a row whose service matches no item still reaches the
  // date checks. It also has to come before the move below, which hands the occasion over.
  rx.dated_rows.push_back({cikk, occasion->kdat});
  for (rx_item& item : rx.items) {
    if (item.cikk == cikk) {
      item.occasions.push_back(std::move(*occasion));
      return;
    }
  }
}

// Calls `visit` with each row of one serial, in stored order. `field` is
// the table's sorszam field.
template <typename Visit>
void visit_rows(store::cursor& by_serial, std::size_t field, std::string_view serial_raw,
                Visit&& visit) {
  // When the seek finds nothing, visit is never called and the caller's list stays empty.
  if (!by_serial.seek(serial_raw)) return;
  const std::string_view serial = trim_right(serial_raw);
  // The tag compares without letter case; the serial must match exactly.
  for (; !by_serial.eof(); by_serial.skip()) {
    const store::record_view r = by_serial.record();
    if (trim_right(r.raw(field)) != serial) break;
    visit(r);
  }
}

}  // namespace

// Both tables are scanned in full here, so that read needs only a lookup per prescription. Rows
// added to them afterwards are not in the lists. The tables are held by pointer and must outlive
// the reader.
prescription_reader::prescription_reader(store::table& forgtet, store::table& forgdat)
    : forgtet_(&forgtet),
      forgdat_(&forgdat),
      items_(list_by_serial(forgtet)),
      occasions_(list_by_serial(forgdat)) {}

prescription prescription_reader::read(store::table& forg, std::uint32_t recno) {
  prescription rx;
  const store::record_view head = forg.record(recno);
  rx.header = header_of(head, forg, fields_for(forg_fields_, head));
  // Trimmed to match the keys made by list_by_serial; with its trailing blanks the serial would
  // not be found.
  const std::string serial(trim_right(rx.header.sorszam));

  const auto items = items_.find(serial);
  // A serial without rows is no error: the prescription simply comes back without items.
  if (items != items_.end()) {
    for (std::uint32_t item_recno : items->second) {
      const store::record_view r = forgtet_->record(item_recno);
      rx.items.push_back(item_of(r, *forgtet_, fields_for(item_fields_, r)));
    }
  }
  const auto occasions = occasions_.find(serial);
  // This has to follow the items: file_row searches rx.items, and with that list still empty every
  // occasion would end up in dated_rows only.
  if (occasions != occasions_.end()) {
    for (std::uint32_t occ_recno : occasions->second) {
      const store::record_view o = forgdat_->record(occ_recno);
      const occasion_fields& f = fields_for(occasion_fields_, o);
      file_row(rx, o.text_trimmed(f.cikk), occasion_of(o, *forgdat_, f));
    }
  }
  return rx;
}

// Each table gets a cursor of its own, set to the serial tag that visit_rows seeks on. The
// positions of sorszam are fixed here once for the comparison of raw serials.
indexed_prescription_reader::indexed_prescription_reader(store::tagged_table& forgtet,
                                                         store::tagged_table& forgdat)
    : items_(std::make_unique<store::cursor>(forgtet)),
      occasions_(std::make_unique<store::cursor>(forgdat)) {
  items_->set_order("sorszam");
  occasions_->set_order("sorszam");
  forgtet_serial_ = forgtet.field_index("sorszam");
  forgdat_serial_ = forgdat.field_index("sorszam");
}

// Defined here, where store::cursor is a complete type, as unique_ptr needs for deleting it.
indexed_prescription_reader::~indexed_prescription_reader() = default;

prescription indexed_prescription_reader::read(store::tagged_table& forg, std::uint32_t recno) {
  prescription rx;
  const store::record_view head = forg.record(recno);
  const forg_fields& f = fields_for(forg_fields_, head);
  rx.header = header_of(head, forg, f);
  // The raw field is copied with its blanks, since visit_rows uses it as the seek key and compares
  // it with the raw field of each row.
  const std::string serial(head.raw(f.sorszam));
  // The tables come from the cursors and are passed along so that an unreadable field can be
  // reported with its table's path.
  store::tagged_table& forgtet = items_->table();
  store::tagged_table& forgdat = occasions_->table();
  visit_rows(*items_, forgtet_serial_, serial, [&](const store::record_view& r) {
    rx.items.push_back(item_of(r, forgtet, fields_for(item_fields_, r)));
  });
  // Runs after the items for the same reason as in the other reader: file_row can only attach an
  // occasion to an item that is already in rx.
  visit_rows(*occasions_, forgdat_serial_, serial, [&](const store::record_view& o) {
    const occasion_fields& of = fields_for(occasion_fields_, o);
    file_row(rx, o.text_trimmed(of.cikk), occasion_of(o, forgdat, of));
  });
  return rx;
}

}  // namespace balnex::settlement
