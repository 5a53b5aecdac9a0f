/*
 * Writes new contents into records of a table in such a way that an interrupted change can be
 * taken back. A change first puts an undo note with the old and new bytes of its records beside
 * the table, then writes the records, syncs the table and removes the note. A note left over and
 * no longer held by its writer means that the change broke off, and the rollback restores the old
 * bytes from it under record locks. This order must stay: a note removed earlier would leave a
 * half-written table with nothing to restore it from.
 */
#include "maintenance/console/free_table_change.h"

#include <unistd.h>

#include <atomic>
#include <map>
#include <random>
#include <span>

#include "masterdata/swap/swap_note.h"
#include "store/cursor/table_lookup.h"
#include "store/cursor/work_area.h"
#include "store/file/file_name_case.h"
#include "store/index/tag_consistency.h"

namespace balnex::maintenance::console {
namespace {

namespace fs = std::filesystem;
using masterdata::swap_note;
using store::store_error;
using store::tagged_table;

constexpr std::string_view note_kind = "balnex-konzol-undo 1";
constexpr std::string_view note_suffix = ".undo";

std::string hex_of(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // Made unsigned first: a negative char would give a negative index into digits. Byte 0x4a
    // becomes "4a".
    const auto c = static_cast<unsigned char>(ch);
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string bytes_of(const fs::path& note, std::string_view hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    out += static_cast<char>(hi * 16 + lo);
  }
  // Catches both a wrong digit, which ends the loop early, and an odd length: "4a5" gives one
  // byte, and 2 is not 3.
  if (out.size() * 2 != hex.size())
    throw store_error(note.string() + ": a record of the note is not hexadecimal");
  return out;
}

std::uint32_t number_of(const fs::path& note, const std::string& word) {
  try {
    std::size_t used = 0;
    const unsigned long v = std::stoul(word, &used);
    // stoul stops at the first foreign character without complaint, so the whole word must be used
    // and the value must fit 32 bits: "12x" and "4294967296" are refused. Its own exceptions end
    // in the same message below.
    if (used == word.size() && v <= UINT32_MAX) return static_cast<std::uint32_t>(v);
  } catch (const std::exception&) {
  }
  throw store_error(note.string() + ": \"" + word + "\" is not a number");
}

// Unique to the process (the pid) and, within it, to the change; the
// random part keeps a leftover of a dead process with the same pid apart.
std::string new_token() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return std::to_string(::getpid()) + "-" + std::to_string(seed) + "-" +
         std::to_string(counter.fetch_add(1));
}

struct note_file {
  fs::path path;
  bool temporary = false;  // a note not yet whole
};

// The table file name a note's name belongs to; empty for another file.
std::string noted_table(std::string_view name, bool& temporary) {
  constexpr std::string_view temp_suffix = ".tmp";
  temporary = name.size() > temp_suffix.size() &&
              name.substr(name.size() - temp_suffix.size()) == temp_suffix;
  if (temporary) name.remove_suffix(temp_suffix.size());
  if (name.size() <= note_suffix.size() ||
      name.substr(name.size() - note_suffix.size()) != note_suffix)
    return {};
  name.remove_suffix(note_suffix.size());
  // What is left is the table file name, a dot and the token, for example "cikk.dbf.812-77-0". The
  // cut is at the last dot, so a token must not contain one.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(name.substr(0, dot));
}

std::vector<note_file> notes_of(store::vfs& notes, const fs::path& table) {
  std::vector<note_file> out;
  const std::string name = store::fold_name(table.filename().string());
  for (const store::folder_entry& e : notes.list_folder(table.parent_path())) {
    bool temporary = false;
    if (e.folder) continue;
    const std::string t = noted_table(e.name, temporary);
    if (!t.empty() && store::fold_name(t) == name)
      out.push_back({table.parent_path() / e.name, temporary});
  }
  return out;
}

struct noted_change {
  std::uint32_t header_length = 0, record_length = 0;
  std::vector<record_image> images;
};

swap_note note_of(tagged_table& t, const std::vector<record_image>& images) {
  swap_note n{std::string(note_kind), {}};
  n.add("table", {t.path().filename().string()});
  n.add("layout", {std::to_string(t.layout().header_length()),
                   std::to_string(t.layout().record_length())});
  // Both images are stored whole, so a rollback can tell the change's own bytes from someone
  // else's; a record of 100 bytes takes 400 hex digits.
  for (const record_image& i : images)
    n.add("record", {std::to_string(i.recno), hex_of(i.before), hex_of(i.after)});
  return n;
}

// Reads the whole note and checks it before a record is touched: a faulty line throws, and nothing
// is restored from that note.
noted_change change_of(const fs::path& path, const swap_note& n) {
  noted_change c;
  const masterdata::note_line* layout = n.find("layout");
  if (layout == nullptr || layout->words.size() != 2)
    throw store_error(path.string() + ": the note has no layout line");
  c.header_length = number_of(path, layout->words[0]);
  c.record_length = number_of(path, layout->words[1]);
  for (const masterdata::note_line* l : n.all("record")) {
    if (l->words.size() != 3) throw store_error(path.string() + ": a record line is incomplete");
    record_image i{number_of(path, l->words[0]), bytes_of(path, l->words[1]),
                   bytes_of(path, l->words[2])};
    // roll_back compares byte by byte and relies on both images being as long as the record.
    if (i.before.size() != c.record_length || i.after.size() != c.record_length)
      throw store_error(path.string() + ": a record of the note has another length");
    c.images.push_back(std::move(i));
  }
  return c;
}

// A record that holds only bytes the change had before or after: the
// change's write of it, whole or cut off.
bool written_by_change(std::string_view now, const record_image& i) {
  for (std::size_t b = 0; b < now.size(); ++b)
    if (now[b] != i.before[b] && now[b] != i.after[b]) return false;
  return true;
}

void bring_tags_in_step(tagged_table& t) {
  if (!t.has_index()) return;
  bool ok = false;
  try {
    ok = store::tags_match_table(t);
  } catch (const store_error&) {
    // A tree page cut off half-way: built anew below.
  }
  if (!ok) t.rebuild_tags();
}

// Holds record locks for the time of a rollback and gives back only those it took: a record this
// work area had already locked is skipped in take and stays locked afterwards. When take fails
// half-way, the destructor releases the ones it got.
class record_locks {
 public:
  explicit record_locks(store::work_area& a) : area_(a) {}
  ~record_locks() {
    try {
      for (std::uint32_t r : taken_) area_.unlock_record(r);
    } catch (...) {
      // Closing the table gives them back in any case.
    }
  }
  record_locks(const record_locks&) = delete;
  record_locks& operator=(const record_locks&) = delete;
  // False when another desk holds one of them.
  bool take(const std::vector<record_image>& images) {
    for (const record_image& i : images) {
      if (area_.holds_lock(i.recno)) continue;
      if (!area_.lock_record(i.recno)) return false;
      taken_.push_back(i.recno);
    }
    return true;
  }

 private:
  store::work_area& area_;
  std::vector<std::uint32_t> taken_;
};

void roll_back(store::work_area& area, store::vfs& notes, const note_file& file,
               rollback_report& report) {
  const fs::path& path = file.path;
  // The desk whose change it is holds its note until the note is removed.
  if (masterdata::note_held(notes, path)) {
    ++report.in_progress;
    return;
  }
  if (file.temporary) {
    // Its process died before the note was whole, so before any record
    // was written.
    if (notes.exists(path)) notes.remove(path);
    return;
  }
  const std::optional<swap_note> n = masterdata::read_note(notes, path, note_kind);
  if (!n) return;
  const noted_change c = change_of(path, *n);
  // Kept from everyone else while they are put back (another desk may be
  // rolling the same note back).
  record_locks locks(area);
  if (!locks.take(c.images)) {
    ++report.in_progress;
    return;
  }
  // Looked for again under the locks: another desk may have finished the same rollback since the
  // note was read, and the records may have been changed anew.
  if (!notes.exists(path)) return;
  tagged_table& t = area.table();
  // After a change of structure the images no longer fit the records, and a number past the end
  // has no record; both cases count as kept.
  const bool same_layout = t.layout().header_length() == c.header_length &&
                           t.layout().record_length() == c.record_length;
  bool written = false;
  for (const record_image& i : c.images) {
    if (!same_layout || i.recno > t.record_count_with_deleted()) {
      ++report.kept;
      continue;
    }
    const std::string now = record_bytes_on_disk(t, i.recno);
    // Never reached by the change, or already put back by a rollback that was itself cut off, so a
    // rollback can be repeated.
    if (now == i.before) continue;
    // Set for a record that is kept as well, because the broken change may have left its tags out
    // of step.
    written = true;
    if (!written_by_change(now, i)) {
      ++report.kept;
      continue;
    }
    // Where the two images agree the record already has the old byte, so writing the fields that
    // differ restores all of it.
    put_changed_fields(t, i.recno, i.after, i.before);
    ++report.restored;
  }
  if (written) bring_tags_in_step(t);
  t.sync();
  masterdata::remove_note(notes, path);
  ++report.changes;
}

}  // namespace

// Writes only the fields whose bytes differ between the two images and leaves the others
// untouched. Byte 0 is the deletion mark, which goes through delete_record and recall instead of a
// field. Neither image is compared with the record itself.
void put_changed_fields(tagged_table& t, std::uint32_t recno, std::string_view from,
                        std::string_view to) {
  const std::span<const store::field_slot> fields = t.fields();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::size_t at = fields[f].offset, width = std::size_t(fields[f].def.width);
    if (from.substr(at, width) != to.substr(at, width))
      t.replace_raw(recno, f, to.substr(at, width));
  }
  if (from[0] != to[0]) {
    if (to[0] == store::dbf::deleted_mark) t.delete_record(recno);
    else t.recall(recno);
  }
}

std::string record_bytes_on_disk(tagged_table& t, std::uint32_t recno) {
  const store::table_layout& l = t.layout();
  std::string bytes(l.record_length(), '\0');
  // Records are numbered from 1, so recno must not be 0: with a header of 97 bytes and records of
  // 20, record 3 starts at 97 + 2 * 20 = 137. The 64-bit product keeps large tables from
  // overflowing.
  const std::uint64_t at = l.header_length() + std::uint64_t{recno - 1} * l.record_length();
  const std::size_t got = t.table_pages().file().read_at(
      at, std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
  if (got != bytes.size())
    throw store_error(t.path().string() + ": record " + std::to_string(recno) +
                      " is cut off in the file");
  return bytes;
}

void write_free_table_change(store::work_area& area, store::vfs& notes,
                             const std::vector<record_image>& images,
                             const std::function<void(std::size_t)>& after_record) {
  if (images.empty()) return;
  tagged_table& t = area.table();
  const fs::path note =
      t.path().parent_path() / (t.path().filename().string() + "." + new_token() +
                                std::string(note_suffix));
  // The note is written before the first record is, and holding it tells other desks that the
  // change is still running.
  std::unique_ptr<store::vfs_file> held =
      masterdata::write_held_note(notes, note, note_of(t, images));
  std::size_t written = 0;
  try {
    for (const record_image& i : images) {
      put_changed_fields(t, i.recno, i.before, i.after);
      ++written;
      if (after_record) after_record(written);
    }
    t.sync();
  } catch (...) {
    try {
      // Goes one past the counted records, because the one that failed may be partly written: a
      // failure in the third leaves written at 2, and indexes 0, 1 and 2 are put back. For a
      // record not yet reached this only repeats its old bytes.
      for (std::size_t k = 0; k < images.size() && k <= written; ++k)
        put_changed_fields(t, images[k].recno, images[k].after, images[k].before);
      bring_tags_in_step(t);
      t.sync();
      masterdata::remove_note(notes, note);
    } catch (...) {
      // The note stays: the next open of the table puts the rest back.
    }
    throw;
  }
  masterdata::remove_note(notes, note);
  // Let go only after the removal; otherwise another desk could find the note free and roll back a
  // finished change.
  held.reset();
}

rollback_report roll_back_interrupted_changes(store::work_area& area, store::vfs& notes) {
  rollback_report report;
  if (area.in_container()) return report;
  for (const note_file& f : notes_of(notes, area.path())) roll_back(area, notes, f, report);
  return report;
}

void finish_interrupted_console_changes(store::lock_vfs& files, const fs::path& program_folder,
                                        message_box& mb) {
  store::vfs& plain = files.base();
  std::vector<fs::path> folders{program_folder};
  for (std::string_view sub : store::program_subfolders()) {
    const std::optional<fs::path> f = store::find_path_nocase(plain, program_folder / sub);
    if (f) folders.push_back(*f);
  }
  for (const fs::path& folder : folders) {
    std::map<std::string, std::vector<std::string>> noted;  // folded table name: note names
    std::map<std::string, std::string> tables;              // folded name: name in the folder
    std::vector<store::folder_entry> entries;
    try {
      entries = plain.list_folder(folder);
    } catch (const store_error&) {
      continue;  // not a folder
    }
    for (const store::folder_entry& e : entries) {
      if (e.folder) continue;
      bool temporary = false;
      const std::string t = noted_table(e.name, temporary);
      if (!t.empty()) noted[store::fold_name(t)].push_back(e.name);
      tables[store::fold_name(e.name)] = e.name;
    }
    for (const auto& [table, names] : noted) {
      const auto found = tables.find(table);
      if (found == tables.end()) {
        // The table is gone, so there is nothing to restore; a note still held is left to its
        // owner.
        for (const std::string& n : names)
          if (!masterdata::note_held(plain, folder / n)) plain.remove(folder / n);
        continue;
      }
      // A session of its own: the program's session holds no table yet.
      store::work_areas areas(plain, program_folder);
      store::work_area* area = nullptr;
      try {
        area = &areas.open(store::open_request((folder / found->second).string(),
                                               "konzol_visszavonas"));
      } catch (const store_error&) {
        continue;  // in exclusive use elsewhere: whoever holds it rolls back first
      }
      const rollback_report r = roll_back_interrupted_changes(*area, plain);
      // Silent when no record was restored or kept, as for a change that broke off before its
      // first write or is still running.
      if (r.restored + r.kept > 0)
        mb.show({.text = rollback_text(fs::path(found->second).stem().string(), r),
                 .title = "FIGYELEM!",
                 .icon = mb_icon::exclamation});
    }
  }
}

std::string rollback_text(const std::string& table, const rollback_report& r) {
  std::string text = "A(z) " + table +
                     " tábla egy félbeszakadt konzolparancsa visszavonva: " +
                     std::to_string(r.restored) + " rekord kapta vissza a régi tartalmát.";
  if (r.kept > 0)
    text += "\n" + std::to_string(r.kept) +
            " rekordot közben más módosított; ezek a mostani tartalmukkal maradtak.";
  return text;
}

}  // namespace balnex::maintenance::console
