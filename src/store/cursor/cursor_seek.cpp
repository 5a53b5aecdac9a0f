// cursor: the seeks. An exact seek walks the entries from the values' lower
// key up to the key_builder's match limit and takes the first visible record
// that holds the values; the range is needed because entries that begin
// with the values are not contiguous ("Kadar" lies among "Kád..." names at
// the collation's first level).
#include <stdexcept>

#include "store/cursor/cursor.h"

namespace balnex::store {

bool cursor::key_matches(std::span<const key_value> values) {
  // The key of the values themselves is the key of a record holding
  // exactly them; anything else is decided on the record's text.
  if (!key_.cut() && compare_keys(entries_->key(), key_.span()) == 0) return true;
  return t_->key_of(*tag_).record_matches(t_->record(entries_->recno()).bytes(), values);
}

bool cursor::seek_values(std::span<const key_value> values, bool exact) {
  t_->look_for_changes();
  follow_table();
  if (!entries_) throw std::logic_error(t_->path().string() + ": seek without an active order");
  if (values.empty()) throw std::invalid_argument("seek without a value");
  const key_builder& keys = t_->key_of(*tag_);
  const bool descending = entries_->descending();
  keys.search_key(values, key_bound::lower, key_);
  bool bounded = true;
  bool on;
  if (exact) {
    bounded = keys.match_limit(values, limit_);
    if (!descending)
      on = entries_->seek(key_);
    else
      on = bounded ? entries_->seek(limit_) : entries_->first();
  } else {
    if (descending) keys.search_key(values, key_bound::upper, limit_);
    on = entries_->seek(descending ? limit_.span() : key_.span());
  }
  bof_ = false;
  for (; on; on = entries_->next()) {
    // A search in the rebuilt tags starts again: they hold no such entry.
    if (rebuilt_at_entry()) return seek_values(values, exact);
    if (exact) {
      const int below_limit = bounded ? compare_keys(entries_->key(), limit_.span()) : -1;
      if (!descending && below_limit >= 0) break;
      if (descending && compare_keys(entries_->key(), key_.span()) < 0) break;
      if (!key_matches(values)) continue;
    }
    if (visible(entries_->recno())) {
      found_ = true;
      return land(entries_->recno());
    }
  }
  found_ = false;
  return to_eof();
}

bool cursor::seek(std::span<const key_value> values) { return seek_values(values, true); }

bool cursor::seek_at_or_after(std::span<const key_value> values) {
  return seek_values(values, false);
}

}  // namespace balnex::store
