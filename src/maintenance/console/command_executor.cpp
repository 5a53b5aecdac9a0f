/*
 * Carries out one parsed console command on one table and turns the result into a command_outcome.
 * run() parses the line and calls execute(), which opens or borrows the table through
 * command_table, checks fields and values, and gathers record numbers with selected(). REPLACE,
 * DELETE and RECALL then pass those numbers to change_records(), which locks the records, builds
 * their new bytes and writes them. Refusals travel as exceptions from wherever they arise up to
 * run(), which makes them failed outcomes. The order of checking, selecting, locking and writing
 * matters: a refusal in the earlier steps comes before any record is written.
 */
#include "maintenance/console/command_executor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "maintenance/console/console_command.h"
#include "maintenance/console/free_table_change.h"
#include "store/container/commit_conflict.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance::console {
namespace {

namespace fs = std::filesystem;
using store::work_area;

// Shared by successive commands, so one opened table at a time can stand under it.
constexpr const char* scratch_alias = "konzol_tabla";
constexpr std::size_t list_limit = 200;

// A refusal whose text is already complete for the user: run() passes it on unchanged, while store
// errors get a prefix or a text of their own.
struct refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "szőlő" is 7
// bytes long but counts as 5, so it passes the REPLACE check for a field of width 5.
std::size_t utf8_length(std::string_view s) {
  return std::size_t(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Compares whole path components after links and ".." are resolved, so a folder "prog2" does not
// pass as lying in "prog", as it would with a plain text prefix. A path that cannot be resolved
// counts as outside.
bool inside(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path f = fs::weakly_canonical(file, ec);
  if (ec) return false;
  const fs::path d = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  auto fi = f.begin();
  for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
    if (di->empty()) continue;  // the trailing separator of a folder
    if (fi == f.end() || *fi != *di) return false;
  }
  return true;
}

// The table of a command for the time of the command: an area open under
// the name already, or one opened now and closed again.
class command_table {
 public:
  // Borrows or opens the area, then checks its place and undoes interrupted changes, so the table
  // is ready for use once construction succeeds. A borrowed area is not reopened: if the command
  // needs exclusive use, the area must have it already.
  command_table(store::work_areas& areas, const std::string& name, bool exclusive)
      : areas_(areas) {
    if (!is_console_table_name(name)) throw refused("Érvénytelen táblanév: " + name + ".");
    area_ = areas.find(name);
    if (area_) {
      if (exclusive && !area_->exclusive())
        throw refused("A(z) " + name + " tábla nincs kizárólagos használatban.");
    } else {
      // The destructor does not run when this constructor throws, so a refusal after the opening
      // leaves the scratch area open. It is closed here before the alias is used again.
      if (areas.is_open(scratch_alias)) areas.close(scratch_alias);
      try {
        area_ = &areas.open(store::open_request(
            name, scratch_alias, {},
            exclusive ? store::share_mode::exclusive : store::share_mode::shared));
      } catch (const store::store_busy&) {
        throw;  // told as another desk's long commit
      } catch (const store::store_error& e) {
        throw refused("A(z) " + name + " tábla nem nyitható meg: " + e.what());
      }
      opened_ = true;
    }
    // This applies to borrowed areas too, and comes before the rollback, so nothing is undone in a
    // table that lies elsewhere.
    if (!inside(area_->path(), areas.program_folder()))
      throw refused("A(z) " + name + " tábla nem a program mappájában van.");
    // A change of a free table that a kill cut off is undone before the
    // table is used.
    const rollback_report r = roll_back_interrupted_changes(*area_, areas.files().base());
    if (r.restored + r.kept > 0) notice_ = rollback_text(name, r);
  }
  // A borrowed area stays open for its owner; closing it here would take the table away from the
  // caller, such as the runner in the middle of its list.
  ~command_table() {
    if (opened_) areas_.close(scratch_alias);
  }
  command_table(const command_table&) = delete;
  command_table& operator=(const command_table&) = delete;

  work_area& area() { return *area_; }
  store::tagged_table& table() { return area_->table(); }
  // What the opening undid; empty when nothing.
  const std::string& notice() const { return notice_; }

  // Gives the field's index in the table, for use with fields() and the record buffers. A missing
  // field ends the command.
  std::size_t field(const std::string& name) {
    const std::optional<std::size_t> f = table().find_field(name);
    if (!f) throw refused("Nincs " + name + " mező a táblában.");
    return *f;
  }

 private:
  store::work_areas& areas_;
  work_area* area_ = nullptr;
  bool opened_ = false;
  std::string notice_;
};

char field_letter(const store::field_slot& s) { return static_cast<char>(s.def.type); }

// Field names as the maintainer types them: the files hold capitals.
std::string lower_name(const store::field_slot& s) {
  std::string n = s.def.name;
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

const char* literal_name(literal::kind k) {
  switch (k) {
    case literal::kind::text: return "szöveg";
    case literal::kind::number: return "szám";
    case literal::kind::date: return "dátum";
    case literal::kind::logical: return "logikai érték";
  }
  return "";
}

// Groups the storage types under the literal the user must write: N, F, I, Y and B all take a
// number. Other types, such as the memo types M and G, are refused by name.
literal::kind kind_of(const store::field_slot& s) {
  switch (field_letter(s)) {
    case 'C': return literal::kind::text;
    case 'N': case 'F': case 'I': case 'Y': case 'B': return literal::kind::number;
    case 'D': return literal::kind::date;
    case 'L': return literal::kind::logical;
    default:
      throw refused("A(z) " + lower_name(s) + " mező (" + std::string(1, field_letter(s)) +
                    " típus) parancsban nem használható.");
  }
}

// A field type that no literal fits is refused inside kind_of before the comparison. A number
// given for a D field ends with the message that "dátum" is needed, not "szám".
void check_kind(const store::field_slot& s, const literal& v) {
  if (kind_of(s) != v.type)
    throw refused("A(z) " + lower_name(s) + " mezőhöz " + literal_name(kind_of(s)) +
                  " kell, nem " + literal_name(v.type) + ".");
}

// Checks every field and value of the condition before any record is read.
void check_condition(command_table& t, const condition& c) {
  switch (c.type) {
    case condition::kind::compare:
      check_kind(t.table().fields()[t.field(c.field)], c.value);
      break;
    case condition::kind::not_:
      check_condition(t, *c.left);
      break;
    // AND and OR have two sides and both are checked, even where matches() would later skip the
    // right one. A wrong field name is thus told whatever the records hold.
    default:
      check_condition(t, *c.left);
      check_condition(t, *c.right);
  }
}

// Built from == and < alone, so a value type needs no other operators: a > b is asked as b < a.
template <class T>
bool compare(const T& a, compare_op op, const T& b) {
  switch (op) {
    case compare_op::eq: return a == b;
    case compare_op::ne: return !(a == b);
    case compare_op::lt: return a < b;
    case compare_op::le: return a < b || a == b;
    case compare_op::gt: return b < a;
    case compare_op::ge: return b < a || a == b;
  }
  return false;
}

bool matches(const store::record_view& r, const condition& c) {
  switch (c.type) {
    case condition::kind::and_: return matches(r, *c.left) && matches(r, *c.right);
    case condition::kind::or_: return matches(r, *c.left) || matches(r, *c.right);
    case condition::kind::not_: return !matches(r, *c.left);
    case condition::kind::compare: break;
  }
  const std::size_t f = r.index_of(c.field);
  switch (c.value.type) {
    // Trailing spaces of the literal are dropped to match the trimmed field text, so 'AB  ' finds
    // a field holding AB. Strings compare byte by byte: letter case counts, and the order is not
    // the Hungarian alphabet's.
    case literal::kind::text: return compare(r.text_trimmed(f), c.op, rtrim(c.value.text));
    // A field without a value compares as a default Decimal, and a date below as a default Date,
    // so such a record is still tested rather than passed over.
    case literal::kind::number: return compare(r.number(f).value_or(Decimal{}), c.op, c.value.number);
    case literal::kind::date: return compare(r.date(f).value_or(Date{}), c.op, c.value.date);
    case literal::kind::logical: return compare(r.logical(f), c.op, c.value.logical);
  }
  return false;
}

// The records the command works on, in record order: those not deleted
// (RECALL: those deleted) that pass the condition.
std::vector<std::uint32_t> selected(command_table& t, const command& c, bool deleted) {
  if (c.where) check_condition(t, *c.where);
  std::vector<std::uint32_t> out;
  store::tagged_table& tab = t.table();
  // Record numbers run from 1 over deleted records as well, so the loop needs the full count. With
  // the count of live records it would miss the end of a table that has deleted ones.
  const std::uint32_t n = tab.record_count_with_deleted();
  for (std::uint32_t i = 1; i <= n; ++i) {
    if (tab.is_deleted(i) != deleted) continue;
    if (c.where && !matches(tab.record(i), *c.where)) continue;
    // The numbers are collected before anything changes, so a REPLACE that alters the field in its
    // own condition cannot disturb the selection.
    out.push_back(i);
  }
  return out;
}

std::string shown(const store::record_view& r, std::size_t f) {
  const store::field_slot& s = r.layout().fields[f];
  switch (field_letter(s)) {
    case 'C': return "'" + r.text_trimmed(f) + "'";
    case 'D': {
      const std::optional<Date> d = r.date(f);
      // A missing or empty date is shown as {}.
      return "{" + (d && !d->empty() ? d->to_text() : std::string()) + "}";
    }
    case 'L': return r.logical(f) ? ".T." : ".F.";
    case 'M': case 'G': return "(memo)";
    default: {
      std::string t = rtrim(std::string(r.raw(f)));
      // After rtrim a blank value is empty and find_first_not_of gives npos; min then turns that
      // into 0, so nothing is erased. "   12.50" becomes "12.50".
      return t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
    }
  }
}

// Builds every record's new bytes after the records are locked (a value
// that does not fit is refused before anything is written), then writes
// them: a container table's changes as one transaction, a free table's all
// or nothing through its undo note (free_table_change.h).
void change_records(store::work_areas& areas, command_table& t,
                    const std::vector<std::uint32_t>& records,
                    const std::function<void(store::record_buffer&)>& change) {
  work_area& a = t.area();
  store::tagged_table& tab = t.table();
  // Stops at the first record that cannot be locked. It runs before images(), so the bytes the
  // change starts from are read under the lock.
  auto lock_all = [&] {
    for (std::uint32_t r : records)
      if (!a.lock_record(r))
        throw refused("A(z) " + std::to_string(r) +
                      ". rekordot más használja; nem változott semmi.");
  };
  // Returns the before and after bytes of the records that really change. The whole list is built
  // before the callers write, so a refusal thrown by the change callback finds no record half
  // done.
  auto images = [&] {
    std::vector<record_image> out;
    for (std::uint32_t r : records) {
      std::string before =
          a.in_container() ? std::string(tab.record(r).bytes()) : record_bytes_on_disk(tab, r);
      store::record_buffer b = tab.new_record();
      // Byte 0 of a record is the deletion mark and the fields follow from byte 1, hence the
      // separate call and substr(1).
      b.set_deleted(before[0] == store::dbf::deleted_mark);
      b.set_all_fields(std::string_view(before).substr(1));
      const char flag = b.bytes()[0];
      change(b);
      std::string after(b.bytes());
      // The buffer writes its own form of the mark. If the change left it alone, the original byte
      // goes back, so an unusual mark in the file is not taken for a change and rewritten.
      if (after[0] == flag) after[0] = before[0];
      // A record that already holds the wanted value is left out and not written, although the
      // command's message counts it among the selected ones.
      if (after != before) out.push_back({r, std::move(before), std::move(after)});
    }
    return out;
  };
  if (a.in_container()) {
    store::transaction_engine& engine = areas.current_container()->transactions();
    // Commit or rollback below would otherwise end a transaction that this command did not begin.
    if (engine.in_transaction()) throw refused("Folyamatban levő tranzakció mellett nem futhat.");
    engine.begin();
    try {
      lock_all();
      for (const record_image& i : images()) put_changed_fields(tab, i.recno, i.before, i.after);
      // The commit stands inside the try, so a failed commit is rolled back like a failed lock or
      // value, and the exception still reaches run() for its message.
      engine.commit();
    } catch (...) {
      engine.rollback();
      throw;
    }
    return;
  }
  try {
    lock_all();
    // The record locks are held from before the images are read until this write has ended; both
    // ways out then release them.
    write_free_table_change(a, areas.files().base(), images());
  } catch (...) {
    a.unlock_all();
    throw;
  }
  a.unlock_all();
}

// The value as the field gets it; refused when it does not fit.
void replace_value(store::record_buffer& b, const store::field_slot& s, std::size_t f,
                   const literal& v) {
  // Relies on the REPLACE case having matched the literal with the field through check_kind and
  // measured the text. Whether a number fits is found out here, from set_number's answer.
  switch (v.type) {
    case literal::kind::text:
      b.set_text(f, v.text);
      break;
    case literal::kind::number:
      if (field_letter(s) == 'I') {
        b.set_integer(f, std::int32_t(v.number.round_to_integer()));
      } else if (!b.set_number(f, v.number)) {
        throw refused("A(z) " + v.number.to_file(s.def.decimals) + " érték nem fér el a(z) " +
                      lower_name(s) + " mezőben.");
      }
      break;
    case literal::kind::date:
      b.set_date(f, v.date);
      break;
    case literal::kind::logical:
      b.set_logical(f, v.logical);
      break;
  }
}

std::string count_text(std::size_t n) { return std::to_string(n) + " rekord"; }

// The outcome starts as a success because failures leave by exception. HELP and OPEN return early
// since they need no table; for OPEN, c.table holds the window's name. For the rest, t lives until
// the return, so the table stays open while the lines and the message are made.
command_outcome execute(store::work_areas& areas, window_opener* windows, const command& c) {
  command_outcome out;
  out.ok = true;
  switch (c.what) {
    case verb::help:
      out.lines = command_help();
      out.message = "A parancsok listája.";
      return out;
    case verb::open_window:
      if (!windows || !windows->open_window(c.table))
        throw refused("Nincs " + c.table + " nevű ablak.");
      out.message = "A(z) " + c.table + " ablak bezárult.";
      return out;
    default:
      break;
  }
  // These four rework the table or its indexes as a whole, so they need it alone. The other verbs
  // share it and rely on record locks when they write.
  const bool exclusive = c.what == verb::pack || c.what == verb::reindex ||
                         c.what == verb::add_column || c.what == verb::widen;
  command_table t(areas, c.table, exclusive);
  store::tagged_table& tab = t.table();
  if (!t.notice().empty()) {
    out.notice = t.notice();
    out.lines.push_back(t.notice());
  }
  switch (c.what) {
    case verb::structure:
      // A text field "nev" of width 30 is listed as "nev C 30,0".
      for (const store::field_slot& s : tab.fields())
        out.lines.push_back(lower_name(s) + " " + std::string(1, field_letter(s)) + " " +
                            std::to_string(s.def.width) + "," + std::to_string(s.def.decimals));
      out.message = std::to_string(tab.fields().size()) + " mező, " +
                    count_text(tab.record_count()) + ".";
      break;
    case verb::count:
      out.message = count_text(selected(t, c, false).size()) + ".";
      break;
    case verb::list: {
      const std::vector<std::uint32_t> rows = selected(t, c, false);
      for (std::size_t i = 0; i < rows.size() && i < list_limit; ++i) {
        const store::record_view r = tab.record(rows[i]);
        std::string line = std::to_string(rows[i]) + ":";
        for (std::size_t f = 0; f < tab.fields().size(); ++f)
          line += " " + lower_name(tab.fields()[f]) + "=" + shown(r, f);
        out.lines.push_back(std::move(line));
      }
      // The count is that of the matching records, not of the printed lines: 250 matches give 200
      // lines and "250 rekord, az első 200 látszik.", while exactly 200 end with a plain full
      // stop.
      out.message = count_text(rows.size()) +
                    (rows.size() > list_limit ? ", az első " + std::to_string(list_limit) + " látszik." : ".");
      break;
    }
    case verb::replace: {
      const std::size_t f = t.field(c.field);
      const store::field_slot& s = tab.fields()[f];
      // Type and length are checked before the selection, so an unsuitable value is refused even
      // when no record matches.
      check_kind(s, c.value);
      if (c.value.type == literal::kind::text && utf8_length(c.value.text) > std::size_t(s.def.width))
        throw refused("A szöveg hosszabb a(z) " + lower_name(s) + " mező " +
                      std::to_string(s.def.width) + " helyénél.");
      const std::vector<std::uint32_t> rows = selected(t, c, false);
      change_records(areas, t, rows,
                     [&](store::record_buffer& b) { replace_value(b, s, f, c.value); });
      out.message = count_text(rows.size()) + " módosítva.";
      break;
    }
    case verb::delete_:
    case verb::recall: {
      const bool del = c.what == verb::delete_;
      // DELETE picks live records and RECALL deleted ones, so records already in the wanted state
      // are neither locked nor counted.
      const std::vector<std::uint32_t> rows = selected(t, c, !del);
      change_records(areas, t, rows, [&](store::record_buffer& b) { b.set_deleted(del); });
      out.message = count_text(rows.size()) + (del ? " törölve." : " visszaállítva.");
      break;
    }
    case verb::pack:
      t.area().pack();
      out.message = "Kész: " + count_text(tab.record_count()) + " maradt.";
      break;
    case verb::reindex: {
      if (t.area().in_container()) {
        store::transaction_engine& engine = areas.current_container()->transactions();
        // The test comes before the checkpoint and the rebuild, so a refusal leaves the indexes as
        // they were. A free table takes no part in container transactions and goes straight to the
        // rebuild.
        if (engine.in_transaction()) throw refused("Folyamatban levő tranzakció mellett nem futhat.");
        engine.checkpoint();
      }
      tab.rebuild_tags();
      out.message = std::to_string(tab.tag_count()) + " index újraépítve.";
      break;
    }
    case verb::add_column:
      // Tested before the structure is touched, so a repeated ADD COLUMN fails with a clear
      // message and leaves the table alone.
      if (tab.find_field(c.field)) throw refused("Már van " + c.field + " mező a táblában.");
      t.area().add_column(store::field_def{c.field, store::field_type(c.column_type), c.width,
                                           c.decimals});
      out.message = "A(z) " + c.field + " mező hozzáadva.";
      break;
    case verb::widen: {
      const store::field_slot& s = tab.fields()[t.field(c.field)];
      const char k = field_letter(s);
      if (k != 'C' && k != 'N' && k != 'F')
        throw refused("Csak szöveg- és számmező szélesíthető.");
      // An equal width is refused too: a field of 10 takes 11 but not 10. Narrowing could cut off
      // stored values.
      if (c.width <= s.def.width)
        throw refused("Az új szélesség (" + std::to_string(c.width) +
                      ") nagyobb kell legyen a mostaninál (" + std::to_string(s.def.width) + ").");
      t.area().widen_column(s.def.name, c.width);
      out.message = "A(z) " + c.field + " mező szélesítve.";
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace

// With no dot, slash or colon allowed, a name cannot carry a path or an extension. The cast is
// needed because isalnum is undefined for negative char values.
bool is_console_table_name(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace balnex::maintenance::console

namespace balnex::maintenance::console {

namespace {

// ok keeps its default of false, which is what marks the outcome as failed.
command_outcome failed(std::string message) {
  command_outcome out;
  out.message = std::move(message);
  return out;
}

}  // namespace

// A line that does not parse returns before any table is opened. Exceptions of types not listed
// below pass on to the caller.
command_outcome command_executor::run(std::string_view line) {
  const parse_result p = parse_command(line);
  if (!p.parsed) return failed(p.error);
  try {
    return execute(areas_, windows_, *p.parsed);
  } catch (const refused& e) {
    return failed(e.what());
  } catch (const store::store_busy&) {
    // Another desk kept the container's commit lock for the whole wait;
    // the command's transaction was rolled back.
    return failed(
        "Egy másik munkahely hosszabb ideje írja az adatbázist, ezért a parancs most nem "
        "hajtható végre.\nKérem próbálja később!");
  } catch (const store::commit_conflict&) {
    return failed(
        "Egy másik munkahely időközben ugyanezeket a rekordokat módosította, ezért a parancs "
        "nem változtatott semmit.\nKérem futtassa újra!");
  } catch (const store::store_error& e) {
    return failed(std::string("A parancs nem sikerült: ") + e.what());
  } catch (const std::invalid_argument& e) {
    return failed(std::string("A parancs nem sikerült: ") + e.what());
  }
}

}  // namespace balnex::maintenance::console
