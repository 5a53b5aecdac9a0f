// cursor: a position in a tagged table, moved the way the program's forms
// and routines move through their tables.
//
// Called by the work areas, grids, forms and every routine that reads or
// writes records one by one. Several cursors may stand on one table (a grid
// and a form); a write through any of them, or through the table, is seen
// by the others at their next read.
//
// What it promises:
//  - Records marked deleted are invisible to every move, seek and count,
//    and so are records the filter refuses; show_deleted(true) lifts the
//    first rule for the rare routine that must see them (recall), and
//    count_with_deleted() counts them.
//  - The order is record-number order, or a tag's order (descending tags
//    walked from their largest key).
//  - Beginning and end as in dBASE: skipping back before the first visible
//    record sets bof() and leaves the cursor on that first record; skipping
//    past the last sets eof(), and recno() is then the record count
//    (deleted included) + 1. On an empty (or all-invisible) table both are
//    set. A move that finds a record clears both.
//  - seek() is exact: it finds the first visible record, in the active
//    order, whose key begins with the values given (letter case does not
//    count, "KÁD" finds "Kádfürdő"); when there is none the cursor is at
//    eof and found() is false. seek_at_or_after() goes to the first visible
//    record at or after the values in the active order.
//  - An index entry for no record of the table (0, or past the end of the
//    file too) is damage: the table rebuilds its tags where a move meets
//    it, and the move goes on in the rebuilt tags from where it stood, so
//    a walk sees every record once (tagged_table::repair_entry_outside).
//  - The current record is followed, not its old index entry: after its key
//    changed (through any cursor), the next skip goes on from its new place.
//  - pack and zap put every cursor of the table on its top record; add and
//    widen column keep the current record. A cursor learns of them at its
//    next call.
//  - A record that a commit moved (a transaction's append re-applied after
//    another process's appends, tagged_table::note_moves) stays current:
//    the cursor follows it to its new number at its next call.
//  - Every move, seek and count first lets the table look for what other
//    processes have committed (tagged_table::look_for_changes; work_area.h
//    says when that reads the files anew), so they show it.
//
// REQUIRES: the table outlives its cursors. Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/index/index_cursor.h"
#include "store/index/key_builder.h"
#include "store/index/tagged_table.h"

namespace balnex::store {

class cursor {
 public:
  using record_filter = std::function<bool(const record_view&)>;

  // On the top record, in record-number order.
  explicit cursor(tagged_table& table);

  tagged_table& table() { return *t_; }

  // ---- Order, filter, visibility; each keeps the current record ----
  // An empty name is record-number order. Throws std::invalid_argument for
  // a tag the table does not have.
  void set_order(std::string_view tag);
  const std::string& order() const { return order_; }
  void set_filter(record_filter filter);
  void show_deleted(bool on);

  // ---- Moves; each returns whether the cursor is on a record afterwards ----
  bool go_top();
  bool go_bottom();
  // Moves n visible records forward (back for n < 0); false when it ran
  // into eof or bof on the way.
  bool skip(std::int64_t n = 1);
  // False (and eof) for a record number that does not exist or is not
  // visible.
  bool go_to(std::uint32_t recno);
  // Need an active order; throw std::logic_error without one, and
  // std::invalid_argument for values that do not fit the tag's key.
  bool seek(std::span<const key_value> values);
  bool seek(std::initializer_list<key_value> values) {
    return seek(std::span(values.begin(), values.size()));
  }
  bool seek(std::string_view text) { return seek({key_value::text(text)}); }
  bool seek_at_or_after(std::span<const key_value> values);
  bool seek_at_or_after(std::initializer_list<key_value> values) {
    return seek_at_or_after(std::span(values.begin(), values.size()));
  }
  bool seek_at_or_after(std::string_view text) { return seek_at_or_after({key_value::text(text)}); }

  // ---- State ----
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool found() const { return found_; }
  // The current record, or record_count_with_deleted() + 1 at eof; after
  // a commit that moved the record, its new number.
  std::uint32_t recno();

  // ---- The current record. REQUIRES: !eof() (throws store_error) ----
  record_view record();
  std::string text(std::string_view field) { return record().text_trimmed(field); }
  // nullopt when the field's bytes are not a value (see record_view).
  std::optional<Decimal> number(std::string_view field);
  std::optional<Date> date(std::string_view field);
  bool logical(std::string_view field) { return record().logical(field); }

  void replace_text(std::string_view field, std::string_view utf8);
  void replace_raw(std::string_view field, std::string_view bytes);
  bool replace_number(std::string_view field, Decimal value);
  void replace_date(std::string_view field, Date value);
  void replace_logical(std::string_view field, bool value);
  void delete_record();
  void recall();
  // Appends and makes the new record current (even when the filter would
  // hide it, as dBASE does until the next move).
  std::uint32_t append_blank();
  std::uint32_t append(const record_buffer& record);

  // ---- Counts, with the filter applied ----
  std::uint32_t count();
  std::uint32_t count_with_deleted();

 private:
  // Catches up with what happened to the table since this cursor's last
  // call; the check is inline because every read and move makes it.
  void follow_table() {
    if (t_->renumber_generation() != renumber_generation_ ||
        t_->tag_generation() != tag_generation_ ||
        t_->moves_generation() != moves_generation_ ||
        (!eof_ && (recno_ > t_->record_count_with_deleted() ||
                   (entries_ && t_->index().change_count() != seen_changes_))))
      catch_up();
  }
  void catch_up();
  void make_index_cursor();
  bool rebuilt_at_entry();
  bool visible(std::uint32_t recno);
  bool land(std::uint32_t recno);
  bool to_eof();
  void place_on_current();
  bool step(bool forward);
  bool first_visible(bool from_top);
  bool seek_values(std::span<const key_value> values, bool exact);
  bool key_matches(std::span<const key_value> values);
  std::uint32_t require_record();

  tagged_table* t_;
  std::string order_;
  std::optional<std::size_t> tag_;
  std::optional<index_cursor> entries_;
  std::uint64_t tag_generation_ = 0;
  std::uint64_t renumber_generation_ = 0;
  std::uint64_t moves_generation_ = 0;
  std::uint64_t seen_changes_ = 0;  // index change count when entries_ was last placed
  std::uint32_t recno_ = 0;
  bool bof_ = true;
  bool eof_ = true;
  bool found_ = false;
  bool show_deleted_ = false;
  record_filter filter_;
  key_bytes key_;
  key_bytes limit_;
};

}  // namespace balnex::store
