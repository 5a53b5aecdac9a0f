// fake_backend: an edit_backend over records held in memory, with the
// dBASE position rules, an index order by key, deleted records hidden,
// transactions by snapshot and record locks that another user can hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "call_log.h"
#include "editing/edit_backend.h"
#include "store/file/vfs.h"

namespace balnex::editing::testing {

// Keeps the records in a vector and the position as a record number counted from 1, so record r is
// rows_[r - 1]. Moves work out the visible order afresh and then set the position and both end
// flags through place() or to_eof(), so a test may change rows() directly between calls.
// Transaction, lock, append and delete calls are written to the shared log, which lets a test
// compare their order with that of the hooks and the view. Wrong use, such as a commit without a
// transaction or a lock at end of file, throws std::logic_error.
class fake_backend final : public edit_backend {
 public:
  struct row {
    std::string key;
    bool deleted = false;
  };

  // Records 1..n with these keys, ordered by key (record number order
  // when `by_key` is false), positioned on the first in that order.
  explicit fake_backend(call_log& log, std::vector<std::string> keys = {}, bool by_key = true)
      : log_(log), by_key_(by_key) {
    for (auto& k : keys) rows_.push_back({std::move(k)});
    go_top();
  }

  // ---- Test access ----
  std::vector<row>& rows() { return rows_; }
  // A blank record gives an empty string, so end of file needs a text of its own to be told apart
  // from it.
  std::string current_key() { return eof() ? "<eof>" : rows_.at(pos_ - 1).key; }
  bool in_transaction() const { return in_transaction_; }
  const std::set<std::uint32_t>& locks() const { return locks_; }
  std::set<std::uint32_t> held_elsewhere;  // records another user has locked
  int refused_commits = 0;                 // commits to refuse as a conflict with another desk
  // Calls ("begin", "commit", "lock") that find the commit lock kept by
  // another desk too long: they throw store_busy and change nothing.
  std::set<std::string> busy;
  selection_mark mark{"main", "key"};
  std::vector<selection_mark> reselected;
  int visible_count() { return static_cast<int>(visible().size()); }

  // ---- edit_backend ----
  bool bof() override { return bof_; }
  bool eof() override { return eof_; }
  // At end of file the number is worked out from the present count: 4 with three records.
  std::uint32_t recno() override { return eof_ ? count() + 1 : pos_; }
  std::uint32_t record_count() override { return count(); }
  void go_top() override { land_at_end(true); }
  void go_bottom() override { land_at_end(false); }
  void skip(int records) override {
    // Stops at the first step that fails. From B in A, B, C, skip(5) passes C, reaches end of file
    // and ends there.
    for (int i = 0; i < std::abs(records); ++i)
      if (!step(records > 0)) break;
  }
  void go_to(std::uint32_t r) override {
    // Zero, a number past the count and a deleted record all lead to end of file.
    if (r >= 1 && r <= count() && !rows_[r - 1].deleted) {
      place(r);
    } else {
      to_eof();
    }
  }

  void begin_transaction() override {
    if (in_transaction_) throw std::logic_error("transaction already open");
    // Comes before the log entry and the snapshot, so a busy begin leaves no transaction behind.
    busy_check("begin");
    log_.add("begin");
    in_transaction_ = true;
    // The copy holds all rows, so a rollback undoes appended records, deletions and keys changed
    // through rows() alike.
    snapshot_ = rows_;
  }
  bool commit() override {
    if (!in_transaction_) throw std::logic_error("commit without transaction");
    busy_check("commit");
    // A refusal leaves the transaction open and its snapshot intact, so the caller can commit
    // again or roll back.
    if (refused_commits > 0) {
      --refused_commits;
      log_.add("commit refused");
      return false;
    }
    log_.add("commit");
    in_transaction_ = false;
    return true;
  }
  void rollback() override {
    if (!in_transaction_) throw std::logic_error("rollback without transaction");
    log_.add("rollback");
    in_transaction_ = false;
    rows_ = snapshot_;
    // The rollback does not restore the position. If the current record was appended in the
    // transaction, say number 4 of now 3, it is gone and the pointer goes to end of file.
    if (!eof_ && (pos_ > count() || rows_[pos_ - 1].deleted)) to_eof();
  }
  void append_blank() override {
    log_.add("append");
    rows_.push_back({});
    // The new record becomes current by its number; in key order its empty key sorts before the
    // others.
    place(count());
  }
  bool lock_current() override {
    if (eof_) throw std::logic_error("lock at eof");
    busy_check("lock");
    log_.add("lock " + std::to_string(pos_));
    // The attempt is logged even when it fails, and false means that another user has the record.
    if (held_elsewhere.contains(pos_)) return false;
    locks_.insert(pos_);
    return true;
  }
  void unlock_records() override {
    log_.add("unlock");
    locks_.clear();
  }
  void delete_current() override {
    if (eof_) throw std::logic_error("delete at eof");
    log_.add("delete " + std::to_string(pos_));
    // The row is only marked, so the numbers of the records after it do not shift.
    rows_[pos_ - 1].deleted = true;
  }
  selection_mark selection() override { return mark; }
  void reselect(const selection_mark& m) override {
    reselected.push_back(m);
    mark = m;
  }

 private:
  void busy_check(const std::string& call) {
    if (!busy.contains(call)) return;
    log_.add(call + " busy");
    throw store::store_busy("the commit lock is kept by another desk");
  }
  std::uint32_t count() const { return static_cast<std::uint32_t>(rows_.size()); }
  std::vector<std::uint32_t> visible() const {
    std::vector<std::uint32_t> v;
    for (std::uint32_t r = 1; r <= count(); ++r)
      if (!rows_[r - 1].deleted) v.push_back(r);
    // Records with equal keys keep their record number order, because the sort is stable.
    if (by_key_)
      std::stable_sort(v.begin(), v.end(), [this](std::uint32_t a, std::uint32_t b) {
        return rows_[a - 1].key < rows_[b - 1].key;
      });
    return v;
  }
  void place(std::uint32_t r) {
    pos_ = r;
    bof_ = eof_ = false;
  }
  void to_eof() {
    pos_ = count() + 1;
    eof_ = true;
    // Beginning and end of file are both true only when no record is visible.
    bof_ = visible().empty();
  }
  void land_at_end(bool top) {
    const auto v = visible();
    if (v.empty()) {
      to_eof();
      return;
    }
    place(top ? v.front() : v.back());
  }
  // Returns true only when it lands on a record. From end of file a step back lands on the last
  // visible record, and a step forward fails.
  bool step(bool forward) {
    const auto v = visible();
    if (eof_) {
      if (forward || v.empty()) return false;
      place(v.back());
      return true;
    }
    auto it = std::find(v.begin(), v.end(), pos_);
    // The current record is no longer visible, for example just deleted, so it has no neighbours
    // to step to.
    if (it == v.end()) {
      to_eof();
      return false;
    }
    if (forward) {
      if (++it == v.end()) {
        to_eof();
        return false;
      }
      place(*it);
      return true;
    }
    // Before the first record the position stays where it is and only the flag is set; the next
    // place() clears it.
    if (it == v.begin()) {
      bof_ = true;
      return false;
    }
    place(*--it);
    return true;
  }

  call_log& log_;
  bool by_key_;
  std::vector<row> rows_;
  std::vector<row> snapshot_;
  std::set<std::uint32_t> locks_;
  std::uint32_t pos_ = 0;
  bool bof_ = true;
  bool eof_ = true;
  bool in_transaction_ = false;
};

}  // namespace balnex::editing::testing
