/*
 * Walks the records of one key by moving an unrestricted table cursor and testing after each move
 * whether it still stands on that key. A move that lands on the key ends in on_record(), one that
 * runs out forward in to_eof(), so the end flags and the cursor underneath agree. set_key() only
 * stores the key: go_top(), go_bottom() or go_to() must follow it before the position belongs to
 * the new key.
 */
#include "shell/scoped_cursor.h"

#include <algorithm>
#include <cmath>

#include "routines/text_routines.h"

namespace balnex::shell {

scoped_cursor::scoped_cursor(store::cursor& c, std::string tag, std::string field)
    : c_(c), tag_(std::move(tag)), field_(c.table().field_index(field)) {
  if (c_.order() != tag_) c_.set_order(tag_);
}

void scoped_cursor::set_key(std::string_view raw_key) { key_ = std::string(trim_right(raw_key)); }

bool scoped_cursor::in_scope() {
  // A record past the end is one a rollback took away.
  if (key_.empty() || c_.eof() || c_.recno() > c_.table().record_count_with_deleted()) return false;
  const store::record_view r = c_.record();
  return !r.deleted() && trim_right(r.raw(field_)) == key_;
}

// Not a pure query: when the record has left the key, it moves the cursor underneath to the end
// and sets eof_.
bool scoped_cursor::eof() {
  if (!eof_ && !in_scope()) to_eof();
  return eof_;
}

std::uint32_t scoped_cursor::recno() {
  return eof() ? c_.table().record_count_with_deleted() + 1 : c_.recno();
}

bool scoped_cursor::to_eof() {
  c_.go_to(0);  // no such record: the cursor is at the end of its table
  eof_ = true;
  return false;
}

bool scoped_cursor::on_record() {
  bof_ = eof_ = false;
  return true;
}

bool scoped_cursor::go_top() {
  if (c_.order() != tag_) c_.set_order(tag_);
  bof_ = false;
  if (key_.empty()) {
    bof_ = true;
    return to_eof();
  }
  if (c_.seek(key_) && in_scope()) return on_record();
  bof_ = true;  // nothing of the key: both ends, as an empty table
  return to_eof();
}

bool scoped_cursor::go_bottom() {
  if (!go_top()) return false;
  // The walk has to overshoot onto the next key or the table's end to notice the last record, so
  // its number is kept for going back.
  std::uint32_t last = c_.recno();
  while (c_.skip(1) && in_scope()) last = c_.recno();
  c_.go_to(last);
  return on_record();
}

bool scoped_cursor::go_to(std::uint32_t recno) {
  if (c_.order() != tag_) c_.set_order(tag_);
  bof_ = false;
  if (c_.go_to(recno) && in_scope()) return on_record();
  return to_eof();
}

bool scoped_cursor::step(bool forward) {
  if (forward) {
    if (eof()) return false;
    if (c_.skip(1) && in_scope()) return on_record();
    return to_eof();
  }
  // Counts as one step: at the end of three records, skip(-2) goes to the third and then the
  // second.
  if (eof()) return go_bottom();  // from the end onto the last record
  const std::uint32_t here = c_.recno();
  if (c_.skip(-1) && in_scope()) return on_record();
  c_.go_to(here);
  bof_ = true;
  return false;
}

bool scoped_cursor::skip(std::int64_t n) {
  if (n == 0) return !eof_ && !key_.empty() && in_scope();
  bof_ = false;
  for (std::int64_t i = 0; i < std::abs(n); ++i)
    if (!step(n > 0)) return false;
  return true;
}

// Walks both ways from the current record and returns to it each time, leaving the flags alone. On
// the second of four records before is 1 and after 2, giving 1/3; a single record gives 0.
double scoped_cursor::position() {
  if (eof()) return 1.0;
  const std::uint32_t here = c_.recno();
  int before = 0, after = 0;
  while (c_.skip(-1) && in_scope()) ++before;
  c_.go_to(here);
  while (c_.skip(1) && in_scope()) ++after;
  c_.go_to(here);
  const int last = before + after;
  return last == 0 ? 0.0 : static_cast<double>(before) / last;
}

bool scoped_cursor::go_near(double fraction) {
  if (!go_top()) return false;
  const std::uint32_t first = c_.recno();
  int count = 1;
  while (c_.skip(1) && in_scope()) ++count;
  c_.go_to(first);
  // With four records and a fraction of 0.5, 0.5 * 3 = 1.5 rounds to 2 steps, the third record.
  // The clamp keeps the walk inside the key.
  const auto steps =
      static_cast<std::int64_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * (count - 1)));
  for (std::int64_t i = 0; i < steps; ++i) c_.skip(1);
  return on_record();
}

}  // namespace balnex::shell
