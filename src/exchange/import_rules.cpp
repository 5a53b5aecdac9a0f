/*
 * Brings the prescriptions of another installation into the company tables. check_import_drive
 * confirms that the medium is there; run_import copies its six files, opens the copies under the
 * incoming aliases, numbers their rows after the highest company serial and appends them in one
 * transaction. Until that transaction begins only the copies are written, so a stop or a refusal
 * leaves the company tables as they were. The caller has to have forg, forgtet, forgdat and ceg
 * open in areas, with their container current. The old and the new serial travel in sorszam and
 * rcpsor, which change places between numbering and appending.
 */
#include "exchange/import_rules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "exchange/exchange_drives.h"
#include "exchange/exchange_medium.h"
#include "platform/drive_routines.h"
#include "store/container/container.h"
#include "store/cursor/work_area_routines.h"
#include "store/file/file_name_case.h"
#include "store/table/field_convert.h"

namespace balnex::exchange {
namespace {

// Both arrays run parallel to medium_tables. The third order differs because number_incoming looks
// occasions up by serial and cikk together.
constexpr std::array<std::string_view, 3> incoming_alias = {"inforg", "inforgtet", "inforgdat"};
constexpr std::array<std::string_view, 3> incoming_order = {"sorszam", "sorszam", "sorcikk"};

message stop(std::string text) { return {std::move(text), "Hiba", mb_icon::stop, mb_buttons::ok, 1}; }
message exclamation(std::string text) {
  return {std::move(text), "Hiba", mb_icon::exclamation, mb_buttons::ok, 1};
}

std::string padded(int n, std::size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A byte copy through a temporary name, synced, then renamed into place.
void copy_file(store::vfs& fs, const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::path temp = to;
  temp += ".tmp";
  // in and out live inside the block, so both are closed before temp is removed or renamed. An
  // existing target stays untouched until the rename.
  try {
    auto in = fs.open(from, store::open_mode::read_only);
    auto out = fs.create(temp);
    std::vector<std::byte> buffer(1 << 16);
    std::uint64_t at = 0;
    // Each read takes up to 65536 bytes: a file of 200000 comes in three full pieces and one of
    // 3392, and a read of 0 ends the loop.
    for (std::size_t n; (n = in->read_at(at, buffer)) > 0; at += n)
      out->write_at(at, std::span<const std::byte>(buffer.data(), n));
    out->sync();
  } catch (...) {
    try {
      fs.remove(temp);
    } catch (...) {
    }
    throw;
  }
  fs.rename(temp, to);
}

// The target record built from a record of another layout, field by field
// by name, as append_from converts.
store::record_buffer converted(const store::record_view& source, store::tagged_table& target) {
  const store::table_layout& layout = target.layout();
  // Starting from the blank record leaves target fields unknown to the source blank. Source fields
  // the target lacks are dropped, since the loop runs over the target's.
  std::string bytes(layout.blank_record.begin(), layout.blank_record.end());
  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    const store::field_slot& slot = layout.fields[f];
    const std::optional<std::size_t> from = source.layout().find(slot.def.name);
    if (!from) continue;
    const store::field_slot& there = source.layout().fields[*from];
    // A field of the same shape travels as its bytes, so that an empty
    // number stays empty instead of becoming 0.
    if (there.def.type == slot.def.type && there.def.width == slot.def.width &&
        there.def.decimals == slot.def.decimals && source.layout().page == layout.page) {
      const std::string_view b = source.raw(*from);
      std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(slot.offset));
      continue;
    }
    store::convert_field(source, *from, layout, f,
                         std::span<char>(bytes.data() + slot.offset, slot.def.width));
  }
  store::record_buffer r = target.new_record();
  // The first byte is the deletion mark, which is not a field.
  r.set_all_fields(std::string_view(bytes).substr(1));
  return r;
}

std::string raw(store::cursor& c, std::string_view field) {
  return std::string(c.record().raw(field));
}

// Trailing blanks do not count, so an all-blank field equals ""; leading ones do, so "   121" and
// "121" differ.
bool same_text(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  return trim(a) == trim(b);
}

// Right-aligned serials make the last row of the order the highest number. An empty table gives 0,
// so numbering begins at 1.
int highest_serial(store::tagged_table& forg) {
  store::cursor c(forg);
  c.set_order("sorszam");
  return c.go_bottom() ? serial_value(c.record().raw("sorszam")) : 0;
}

// Step 4: the new serials into rcpsor.
void number_incoming(store::work_areas& areas, int next, import_progress& progress) {
  store::cursor& rx = areas.area("inforg").pointer();
  store::cursor& items = areas.area("inforgtet").pointer();
  store::cursor& occasions = areas.area("inforgdat").pointer();
  // An rcpsor filled at the sending site would otherwise give rows of no
  // incoming prescription a serial in the swap.
  for (std::string_view alias : incoming_alias) {
    store::tagged_table& t = areas.area(alias).table();
    const std::size_t field = t.field_index("rcpsor");
    for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
      if (!t.is_deleted(r) && !same_text(t.record(r).raw(field), ""))
        t.replace_raw(r, field, std::string(6, ' '));
  }
  const int total = static_cast<int>(rx.count());
  progress.begin(numbering_title);
  int done = 0;
  for (bool on = rx.go_top(); on; on = rx.skip(1)) {
    const std::string serial = raw(rx, "sorszam");
    // With 120 as the highest company serial, incoming 7 and 9 become 121 and 122. Past 999999
    // serial_text throws, while only the copies have been changed.
    const std::string fresh = serial_text(next);
    // The new serial goes into rcpsor and not into sorszam, since changing the key of the order
    // being walked would move the row, and the items and occasions are still found by the old
    // serial.
    rx.replace_raw("rcpsor", fresh);
    for (bool item = items.seek(serial); item && raw(items, "sorszam") == serial;
         item = items.skip(1)) {
      items.replace_raw("rcpsor", fresh);
      const std::string cikk = raw(items, "cikk");
      // raw keeps each field's full width, so the joined text lines up with the index key.
      // Occasions without a matching item are not reached and keep a blank rcpsor.
      for (bool o = occasions.seek(serial + cikk);
           o && raw(occasions, "sorszam") == serial && raw(occasions, "cikk") == cikk;
           o = occasions.skip(1))
        occasions.replace_raw("rcpsor", fresh);
    }
    ++done;
    progress.step(numbering_text(done, total), done, total);
    ++next;
  }
  progress.end();
}

// Step 5.
void swap_serials(store::tagged_table& t) {
  const std::size_t s = t.field_index("sorszam"), r = t.field_index("rcpsor");
  // Walks by record number, because an ordered walk would lose its place as the sorszam keys
  // change.
  for (std::uint32_t n = 1; n <= t.record_count_with_deleted(); ++n) {
    if (t.is_deleted(n)) continue;
    // Both values are copied before the first write, as a view into the record could change under
    // it. "     7" and "   121" change places, so rcpsor keeps the sender's serial; a row left
    // unnumbered gets a blank sorszam.
    const std::string a(t.record(n).raw(s)), b(t.record(n).raw(r));
    t.replace_raw(n, s, b);
    t.replace_raw(n, r, a);
  }
}

void close_incoming(store::work_areas& areas) {
  // Run both by the guard in run_import and before the copies are deleted, so it relies on close
  // accepting an alias that is not open.
  for (std::string_view alias : incoming_alias) areas.close(alias);
}

// Step 7: FORG.*, FORGTET.* and FORGDAT.* in AKFOG.
void delete_copies(store::vfs& fs, const std::filesystem::path& akfog) {
  for (const store::folder_entry& e : fs.list_folder(akfog)) {
    if (e.folder) continue;
    // The whole stem is compared, so FORG does not take FORGTET along; the extension is not looked
    // at, which covers table and index alike.
    const std::string stem = std::filesystem::path(e.name).stem().string();
    for (const medium_table& m : medium_tables)
      if (store::same_name_folded(stem, m.stem)) fs.remove(akfog / e.name);
  }
}

}  // namespace

bool add_rcpsor(store::work_area& area) {
  // True means the column was added. Its six characters are the width serial_text produces.
  if (area.table().find_field("rcpsor")) return false;
  area.add_column({"rcpsor", store::field_type::character, 6, 0});
  return true;
}

drive_state check_import_drive(platform::drives& d, message_box& box, const std::string& drvout) {
  const char letter = drive_letter(drvout);
  if (letter == ' ') return drive_state::blank;
  if (letter == 'A') {
    box.show({"Tegye be a floppy lemezt a meghajtóba. Üssön ENTERT, ha kész !", "Adatbehozatal",
              mb_icon::exclamation, mb_buttons::ok, 1});
    if (!platform::DISKREADY(d, box, letter)) return drive_state::gave_up;
  }
  const std::optional<std::filesystem::path> root = d.root(letter);
  const std::string drive = std::string(1, letter) + ":";
  for (const medium_table& m : medium_tables) {
    // Without a root the first table counts as missing, so the operator gets that message; it also
    // means root has a value wherever it is dereferenced below.
    const bool table = root && store::posix_vfs().exists(existing_spelling(
                                   store::posix_vfs(), medium_table_path(*root, m.stem)));
    if (!table) {
      box.show(stop("Hiányzik a " + drive + std::string(m.stem) +
                    ".DBF állomány, feldolgozás nem végezhető!"));
      return drive_state::missing;
    }
    if (!store::posix_vfs().exists(
            existing_spelling(store::posix_vfs(), medium_index_path(*root, m.stem)))) {
      box.show(stop("Hiányzik a " + drive + std::string(m.stem) +
                    ".CDX állomány, feldolgozás nem végezhető!"));
      return drive_state::missing;
    }
  }
  return drive_state::ready;
}

import_progress& silent_import_progress() {
  struct silent final : import_progress {
    void begin(std::string_view) override {}
    void step(std::string_view, int, int) override {}
    void end() override {}
  };
  static silent s;
  return s;
}

std::string numbering_text(int done, int total) {
  return "Tételszám : " + padded(done, 6) + " - " + padded(done, 6) + " - " + padded(total, 6);
}

std::string count_line(int count, int existing) {
  return "Vény db: " + padded(count, 5) + "  ebből már létező: " + padded(existing, 5);
}

import_result run_import(store::work_areas& areas, const import_request& request,
                         message_box& box, import_progress& progress,
                         const std::function<void(const std::string&)>& info) {
  store::vfs& fs = areas.files();
  import_result result;

  // Step 1: the six files into AKFOG.
  for (const medium_table& m : medium_tables) {
    for (const bool index : {false, true}) {
      const auto name = index ? medium_index_path : medium_table_path;
      const std::filesystem::path target = existing_spelling(fs, name(request.akfog, m.stem));
      // A copy that failed must not leave an earlier import's copy to be
      // taken for this one; the system's reason goes below the message.
      std::string reason;
      try {
        copy_file(fs, existing_spelling(fs, name(request.medium_folder, m.stem)), target);
      } catch (const std::exception& e) {
        // The newline makes reason non-empty even when what() is an empty text, and the check
        // below relies on that.
        reason = std::string("\n") + e.what();
      }
      if (!reason.empty() || !fs.exists(target)) {
        box.show({"Állomány másolási hiba - " + target.string() + reason, "", mb_icon::stop,
                  mb_buttons::ok, 1});
        return result;
      }
    }
  }

  // Step 2: the copies, each opened exclusively and checked.
  struct closer {
    store::work_areas& areas;
    // Closes the copies on each return and on an exception, also when only some of them were
    // opened.
    ~closer() { close_incoming(areas); }
  } closing{areas};
  for (std::size_t i = 0; i < medium_tables.size(); ++i) {
    const medium_table& m = medium_tables[i];
    const std::string path = (request.akfog / m.stem).string();
    const std::filesystem::path table = existing_spelling(fs, medium_table_path(request.akfog, m.stem));
    if (!fs.exists(table)) {
      box.show(exclamation("Hiányzik a " + path + ".DBF állomány !"));
      return result;
    }
    if (!fs.exists(existing_spelling(fs, medium_index_path(request.akfog, m.stem)))) {
      box.show(exclamation("Hiányzik a " + path + ".CDX állomány !"));
      return result;
    }
    store::work_area& area = areas.open({table.string(), std::string(incoming_alias[i]),
                                         std::string(incoming_order[i]),
                                         store::share_mode::exclusive});
    if (i == 0) {
      store::cursor& c = area.pointer();
      if (c.go_top()) result.import_date = c.date("datum").value_or(Date{});
      // go_top is asked again because an empty table leaves import_date empty, which would equal
      // an empty bedat and raise the question for nothing; the count check below reports such a
      // table.
      if (c.go_top() && result.import_date == request.bedat) {
        const mb_answer a = box.show(
            {"A beolvasott elszámolási dátummal már történt feldolgozás!\nFolytatja ?",
             result.import_date.to_text(), mb_icon::question, mb_buttons::yes_no, 2});
        if (a != mb_answer::yes) {
          result.outcome = import_outcome::declined;
          return result;
        }
      }
    }
    add_rcpsor(area);
    if (area.pointer().count() == 0) {
      box.show(stop("Nincs feldolgozható tétel a " + path + ".DBF állományban !"));
      return result;
    }
  }

  // Steps 3 to 5.
  store::tagged_table& forg = areas.area("forg").table();
  store::tagged_table& forgtet = areas.area("forgtet").table();
  store::tagged_table& forgdat = areas.area("forgdat").table();
  number_incoming(areas, highest_serial(forg) + 1, progress);
  for (std::string_view alias : incoming_alias) swap_serials(areas.area(alias).table());

  // Step 6, with bedat, as one transaction.
  store::container* db = areas.current_container();
  if (db == nullptr) throw store::store_error("the import needs the code's container");
  // New cursors with their own orders: after the swap the new serial alone links the rows, so the
  // occasions are now walked by sorszam.
  store::cursor rx(areas.area("inforg").table());
  rx.set_order("sorszam");
  store::cursor items(areas.area("inforgtet").table());
  items.set_order("sorszam");
  store::cursor occasions(areas.area("inforgdat").table());
  occasions.set_order("sorszam");
  store::cursor local(forg);
  local.set_order("orvos");
  int count = 0, existing = 0;
  {
    store::transaction_guard tx(db->transactions());
    for (bool on = rx.go_top(); on; on = rx.skip(1)) {
      const std::string serial = raw(rx, "sorszam");
      // A blank serial would match the items and occasions left unnumbered, so such a row is
      // neither counted nor copied.
      if (same_text(serial, "")) continue;
      ++count;
      const std::string orvos = rx.text("orvos");
      if (!orvos.empty()) {
        // Counts a prescription whose orvos is already in forg; it is appended all the same. The
        // search goes on past texts that differ only in letter case: looking for "AB12" it passes
        // "Ab12" and ends at "AC01".
        for (bool f = local.seek(orvos); f; f = local.skip(1)) {
          const std::string there = local.text("orvos");
          if (there == orvos) {
            ++existing;
            break;
          }
          if (!store::same_name_folded(there, orvos)) break;
        }
      }
      forg.append(converted(rx.record(), forg));
      for (bool i = items.seek(serial); i && raw(items, "sorszam") == serial; i = items.skip(1))
        forgtet.append(converted(items.record(), forgtet));
      for (bool o = occasions.seek(serial); o && raw(occasions, "sorszam") == serial;
           o = occasions.skip(1))
        forgdat.append(converted(occasions.record(), forgdat));
      if (info) info(count_line(count, existing));
    }
    store::tagged_table& ceg = areas.area("ceg").table();
    store::cursor company(ceg);
    if (!company.go_top()) throw store::store_error(ceg.path().string() + ": no company record");
    company.replace_date("bedat", result.import_date);
    tx.commit();
  }
  result.count = count;
  result.existing = existing;

  // Step 7.
  close_incoming(areas);
  box.show({"Sikeres feldolgozás !", "", mb_icon::exclamation, mb_buttons::ok, 1});
  // Only a finished import deletes the copies; one that was declined or stopped leaves them in the
  // folder.
  delete_copies(fs, request.akfog);
  result.outcome = import_outcome::done;
  return result;
}

}  // namespace balnex::exchange
