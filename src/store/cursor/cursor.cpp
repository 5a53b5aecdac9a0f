/*
 * Keeps a current record number in a table and moves it over the visible records, by record number
 * or through an index cursor on the active tag. Moves and counts first let the table look for
 * outside changes, then compare the remembered generations with the table's and catch up where
 * they differ. The walking itself is done by step() and first_visible(), which test each candidate
 * with visible() and finish in land() when one is found. The record number is the real position;
 * the index cursor is placed again from it whenever the index has changed.
 */
#include "store/cursor/cursor.h"

#include <stdexcept>

namespace balnex::store {

cursor::cursor(tagged_table& table)
    : t_(&table),
      tag_generation_(table.tag_generation()),
      renumber_generation_(table.renumber_generation()),
      moves_generation_(table.moves_generation()) {
  first_visible(true);
}

void cursor::catch_up() {
  if (t_->moves_generation() != moves_generation_) {
    // First, before the record count is looked at: the record may lie
    // beyond where it was.
    if (!eof_) recno_ = t_->moved_to(recno_, moves_generation_);
    moves_generation_ = t_->moves_generation();
  }
  // After a renumbering recno_ may name another record, so the cursor restarts at the top and the
  // checks below, which rely on recno_, are skipped.
  if (t_->renumber_generation() != renumber_generation_) {
    renumber_generation_ = t_->renumber_generation();
    tag_generation_ = t_->tag_generation();
    make_index_cursor();
    first_visible(true);
    return;
  }
  // For example, recno_ 12 when only 10 records are left. This has to precede the index steps,
  // which read the current record's bytes.
  if (!eof_ && recno_ > t_->record_count_with_deleted()) {
    // The record went with a rollback of its append.
    bof_ = false;
    to_eof();
  }
  if (t_->tag_generation() != tag_generation_) {
    tag_generation_ = t_->tag_generation();
    make_index_cursor();
    if (entries_ && !eof_) place_on_current();
  } else if (entries_ && !eof_ && t_->index().change_count() != seen_changes_) {
    place_on_current();
  }
}

// Looks the tag up by name again, since its position may differ after a change of tags. The new
// index cursor stands on no entry yet; callers place it or start a walk from one end.
void cursor::make_index_cursor() {
  entries_.reset();
  tag_.reset();
  if (order_.empty()) return;
  const std::optional<std::size_t> tag = t_->find_tag(order_);
  if (!tag)
    throw store_error(t_->path().string() + ": the active tag " + order_ + " no longer exists");
  tag_ = tag;
  entries_.emplace(t_->index(), *tag);
}

// Puts the index cursor on the current record's entry, found by the key the
// record has now.
void cursor::place_on_current() {
  t_->key_of(*tag_).record_key(t_->record(recno_).bytes(), key_);
  // When the exact pair of key and record number is not found, a search by key alone gives the
  // place to go on from.
  if (!entries_->go_to(key_, recno_)) entries_->seek(key_);
  seen_changes_ = t_->index().change_count();
}

void cursor::set_order(std::string_view tag) {
  follow_table();
  // Checked before order_ is assigned, so an unknown name leaves the old order in force.
  if (!tag.empty() && !t_->find_tag(tag))
    throw std::invalid_argument(t_->path().string() + " has no tag " + std::string(tag));
  order_ = tag;
  make_index_cursor();
  if (entries_ && !eof_) place_on_current();
}

// The position is not checked against the new filter: a record it refuses stays current until the
// next move.
void cursor::set_filter(record_filter filter) { filter_ = std::move(filter); }

void cursor::show_deleted(bool on) { show_deleted_ = on; }

bool cursor::visible(std::uint32_t recno) {
  // The range test comes first because the calls below read the record.
  if (recno == 0 || recno > t_->record_count_with_deleted()) return false;
  if (!show_deleted_ && t_->is_deleted(recno)) return false;
  return !filter_ || filter_(t_->record(recno));
}

bool cursor::land(std::uint32_t recno) {
  recno_ = recno;
  eof_ = bof_ = false;
  if (entries_) seen_changes_ = t_->index().change_count();
  return true;
}

bool cursor::to_eof() {
  // bof_ is left to the caller: first_visible() sets it for a table with nothing to show, the
  // other callers clear it.
  recno_ = 0;
  eof_ = true;
  if (entries_) seen_changes_ = t_->index().change_count();
  return false;
}

// Whether the index cursor stands on an entry outside the table that the
// table took for damage and rebuilt its tags for. The index cursor is then
// made anew on the rebuilt tags (off the entries) and the caller goes on
// from its own position: the current record, or the start of its search.
bool cursor::rebuilt_at_entry() {
  const std::uint32_t r = entries_->recno();
  if (r != 0 && r <= t_->record_count_with_deleted()) return false;
  // When the table declines to repair, the walk carries on and visible() rejects the entry.
  if (!t_->repair_entry_outside(*tag_, r)) return false;
  tag_generation_ = t_->tag_generation();
  make_index_cursor();
  return true;
}

// One visible record on from the current one, in the active order.
bool cursor::step(bool forward) {
  if (!entries_) {
    const std::uint32_t n = t_->record_count_with_deleted();
    if (forward) {
      for (std::uint32_t r = recno_ + 1; r <= n; ++r)
        if (visible(r)) return land(r);
    } else {
      // The test precedes the decrement: from record 3 this tries 2, then 1, and stops without
      // reaching 0.
      for (std::uint32_t r = recno_; r-- > 1;)
        if (visible(r)) return land(r);
    }
    return false;
  }
  while (forward ? entries_->next() : entries_->prev()) {
    if (rebuilt_at_entry()) {
      // recno_ is still the record the step began on, because only land() changes it. Going on
      // from there repeats only entries already passed over as not visible.
      place_on_current();
      continue;
    }
    if (visible(entries_->recno())) return land(entries_->recno());
  }
  return false;
}

// The first (or last) visible record; both bof and eof when there is none.
bool cursor::first_visible(bool from_top) {
  if (!entries_) {
    const std::uint32_t n = t_->record_count_with_deleted();
    if (from_top) {
      for (std::uint32_t r = 1; r <= n; ++r)
        if (visible(r)) return land(r);
    } else {
      for (std::uint32_t r = n; r >= 1; --r)
        if (visible(r)) return land(r);
    }
  } else {
    for (bool on = from_top ? entries_->first() : entries_->last(); on;
         on = from_top ? entries_->next() : entries_->prev()) {
      // Nothing has been landed on yet, so starting over on the rebuilt tags loses no position.
      if (rebuilt_at_entry()) return first_visible(from_top);
      if (visible(entries_->recno())) return land(entries_->recno());
    }
  }
  bof_ = true;
  return to_eof();
}

bool cursor::go_top() {
  t_->look_for_changes();
  follow_table();
  return first_visible(true);
}

bool cursor::go_bottom() {
  t_->look_for_changes();
  follow_table();
  return first_visible(false);
}

bool cursor::skip(std::int64_t n) {
  t_->look_for_changes();
  follow_table();
  if (n == 0) return !eof_;
  if (n > 0) {
    // Already at the end: the flags stay as they are, so an empty table keeps bof set as well.
    if (eof_) return false;
    for (std::int64_t i = 0; i < n; ++i) {
      if (!step(true)) {
        bof_ = false;
        return to_eof();
      }
    }
    return true;
  }
  for (std::int64_t i = 0; i < -n; ++i) {
    if (eof_) {
      // From eof the first step back lands on the last visible record: with five visible, skip(-2)
      // ends on the fourth.
      if (!first_visible(false)) return false;
      continue;
    }
    if (!step(false)) {
      // Before the first record: dBASE stays on it with bof set.
      first_visible(true);
      // Set after first_visible(), whose landing clears it.
      bof_ = true;
      return false;
    }
  }
  return true;
}

bool cursor::go_to(std::uint32_t recno) {
  t_->look_for_changes();
  follow_table();
  if (visible(recno)) {
    land(recno);
    // After land(), since the placing reads the key of recno_.
    if (entries_) place_on_current();
    return true;
  }
  bof_ = false;
  return to_eof();
}

std::uint32_t cursor::recno() {
  follow_table();
  // At eof recno_ holds 0, so the number is computed: 11 for a table of 10 records.
  return eof_ ? t_->record_count_with_deleted() + 1 : recno_;
}

std::uint32_t cursor::require_record() {
  // Catching up first turns a record that has since vanished into eof, and so into the error below
  // rather than a read past the table.
  follow_table();
  if (eof_) throw store_error(t_->path().string() + ": no current record (end of file)");
  return recno_;
}

record_view cursor::record() { return t_->record(require_record()); }

std::optional<Decimal> cursor::number(std::string_view field) { return record().number(field); }

std::optional<Date> cursor::date(std::string_view field) { return record().date(field); }

// The write goes to the table only. If it changes the index, the next follow_table() sees the new
// change count and places the index cursor by the new key.
void cursor::replace_text(std::string_view field, std::string_view utf8) {
  t_->replace_text(require_record(), field, utf8);
}

void cursor::replace_raw(std::string_view field, std::string_view bytes) {
  t_->replace_raw(require_record(), field, bytes);
}

bool cursor::replace_number(std::string_view field, Decimal value) {
  return t_->replace_number(require_record(), field, value);
}

void cursor::replace_date(std::string_view field, Date value) {
  t_->replace_date(require_record(), field, value);
}

void cursor::replace_logical(std::string_view field, bool value) {
  t_->replace_logical(require_record(), field, value);
}

void cursor::delete_record() { t_->delete_record(require_record()); }

void cursor::recall() { t_->recall(require_record()); }

std::uint32_t cursor::append_blank() {
  follow_table();
  const std::uint32_t recno = t_->append_blank();
  // Takes in whatever the append itself changed before landing; a renumbering noticed only at a
  // later call would send the cursor to the top.
  follow_table();
  land(recno);
  if (entries_) place_on_current();
  return recno;
}

std::uint32_t cursor::append(const record_buffer& record) {
  follow_table();
  const std::uint32_t recno = t_->append(record);
  follow_table();
  land(recno);
  if (entries_) place_on_current();
  return recno;
}

std::uint32_t cursor::count() {
  t_->look_for_changes();
  follow_table();
  // Without a filter the table's own counts answer, and no record is read.
  if (!filter_) return show_deleted_ ? t_->record_count_with_deleted() : t_->record_count();
  std::uint32_t n = 0;
  // visible() does not move the cursor, so counting keeps the current record.
  for (std::uint32_t r = 1, end = t_->record_count_with_deleted(); r <= end; ++r) n += visible(r);
  return n;
}

std::uint32_t cursor::count_with_deleted() {
  t_->look_for_changes();
  follow_table();
  const std::uint32_t end = t_->record_count_with_deleted();
  if (!filter_) return end;
  std::uint32_t n = 0;
  // The filter is called directly, so deleted records count whatever show_deleted_ says.
  for (std::uint32_t r = 1; r <= end; ++r) n += filter_(t_->record(r));
  return n;
}

}  // namespace balnex::store
