// tagged_table: the writes, each followed by the matching change of every
// tag, and flushing. Opening and rebuilding are in tagged_table_index.cpp.
#include "store/index/tagged_table.h"

#include "store/file/memory_vfs.h"
#include "store/index/tagged_table_append_hold.h"
#include "store/table/table_signature.h"

namespace balnex::store {

// Brackets one public write. Before it, a table that failed to return to
// a known state refuses writes; after it, an index found out of step is
// rebuilt and, with auto_flush on, both files are flushed. With auto_flush
// on, a write that does not reach done() is undone in both files, before
// the append lock goes. The listener hears of each step.
class tagged_table::write_scope {
 public:
  explicit write_scope(tagged_table& t) : t_(usable(t)), hold_(t) {
    if (t_.listener_) t_.listener_->before_write();
  }
  write_scope(const write_scope&) = delete;
  write_scope& operator=(const write_scope&) = delete;
  void done() {
    if (t_.out_of_step_) {
      t_.out_of_step_ = false;
      t_.repair(index_repair::reason::out_of_step,
                "a write found entries that did not match the records");
    }
    if (t_.auto_flush_) t_.flush();
    done_ = true;
    if (t_.listener_) t_.listener_->after_write();
  }
  ~write_scope() {
    if (done_) return;
    if (t_.listener_) t_.listener_->write_failed();
    if (!t_.auto_flush_) return;
    try {
      t_.discard();
    } catch (...) {
      // The write's own exception is already on its way out; a table that
      // could not be brought back refuses further writes instead.
      t_.failed_ = true;
    }
  }

 private:
  static tagged_table& usable(tagged_table& t) {
    if (t.failed_)
      throw store_error(t.path().string() + ": the table is unusable after a failed write");
    return t;
  }

  tagged_table& t_;
  bool done_ = false;
  append_hold hold_;  // ends after the body of ~write_scope
};

// Another process wrote the table (and its index) since this object last
// looked: the table has read its state anew, the index is opened anew.
void tagged_table::follow_other_writer(std::uint32_t records_before) {
  if (table_.record_count_with_deleted() < records_before) ++renumber_generation_;
  out_of_step_ = false;
  attach_index(current_tags());
}

void tagged_table::end_writing() noexcept {
  if (writing_ > 0) return;
  if (table_.pages().dirty() || (index_ && index_->pages().dirty())) return;
  try {
    table_.release_append_lock();
  } catch (...) {
    // Closing the file releases it in any case.
  }
}

tagged_table::~tagged_table() = default;

std::string_view to_string(index_repair::reason why) {
  switch (why) {
    case index_repair::reason::missing:
      return "missing";
    case index_repair::reason::corrupt:
      return "corrupt";
    case index_repair::reason::outdated:
      return "outdated";
    case index_repair::reason::tags_differ:
      return "tags differ";
    case index_repair::reason::signature_mismatch:
      return "built for another state of the table";
    case index_repair::reason::out_of_step:
      return "out of step with the table";
  }
  return "unknown";
}

void tagged_table::insert_keys(std::uint32_t recno, std::string_view bytes) {
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    tags_[t].record_key(bytes, new_key_);
    if (!index_->insert(t, new_key_, recno)) out_of_step_ = true;
  }
}

void tagged_table::insert_given_keys(std::uint32_t recno, std::span<const key_bytes> keys) {
  for (std::size_t t = 0; t < tags_.size(); ++t)
    if (!index_->insert(t, keys[t], recno)) out_of_step_ = true;
}

void tagged_table::record_keys(std::string_view bytes, std::vector<key_bytes>& out) const {
  out.resize(tags_.size());
  for (std::size_t t = 0; t < tags_.size(); ++t) tags_[t].record_key(bytes, out[t]);
}

// A write outside a transaction is committed by done(), and that commit
// may move the new record past another process's appends: the number
// returned is the one it has afterwards.
std::uint32_t tagged_table::append(const record_buffer& record) {
  write_scope scope(*this);
  const std::uint32_t recno = table_.append(record);
  insert_keys(recno, record.bytes());
  const std::uint64_t moves = moves_generation_;
  scope.done();
  return moved_to(recno, moves);
}

std::uint32_t tagged_table::append_blank() {
  write_scope scope(*this);
  const std::uint32_t recno = table_.append_blank();
  const auto& blank = table_.layout().blank_record;
  insert_keys(recno, {blank.data(), blank.size()});
  const std::uint64_t moves = moves_generation_;
  scope.done();
  return moved_to(recno, moves);
}

std::uint32_t tagged_table::append_raw(std::string_view bytes) { return append_raw(bytes, {}, 0); }

std::uint32_t tagged_table::append_raw(std::string_view bytes, std::span<const key_bytes> keys,
                                       std::uint64_t keys_version) {
  write_scope scope(*this);
  const std::uint32_t recno = table_.append_raw(bytes);
  if (keys_version == tags_version_ && keys.size() == tags_.size())
    insert_given_keys(recno, keys);
  else
    insert_keys(recno, bytes);
  const std::uint64_t moves = moves_generation_;
  scope.done();
  return moved_to(recno, moves);
}

void tagged_table::rewrite_record(std::uint32_t recno, std::string_view bytes) {
  write_scope scope(*this);
  if (listener_) listener_->before_record_change(recno);
  const std::string_view before = table_.record(recno).bytes();
  for (std::size_t t = 0; t < tags_.size(); ++t) tags_[t].record_key(before, old_keys_[t]);
  table_.rewrite_record(recno, bytes);
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    tags_[t].record_key(bytes, new_key_);
    if (!index_->replace(t, old_keys_[t], new_key_, recno)) out_of_step_ = true;
  }
  scope.done();
}

template <class Write>
auto tagged_table::replace_field(std::uint32_t recno, std::size_t field, Write&& write) {
  write_scope scope(*this);
  if (listener_) listener_->before_record_change(recno);
  const std::span<const std::uint16_t> affected = tags_.tags_of_field(field);
  if (!affected.empty()) {
    const std::string_view before = table_.record(recno).bytes();
    for (std::uint16_t t : affected) tags_[t].record_key(before, old_keys_[t]);
  }
  auto result = write();
  if (!affected.empty()) {
    const std::string_view after = table_.record(recno).bytes();
    for (std::uint16_t t : affected) {
      tags_[t].record_key(after, new_key_);
      if (!index_->replace(t, old_keys_[t], new_key_, recno)) out_of_step_ = true;
    }
  }
  scope.done();
  return result;
}

void tagged_table::replace_text(std::uint32_t recno, std::size_t field, std::string_view utf8) {
  replace_field(recno, field, [&] {
    table_.replace_text(recno, field, utf8);
    return true;
  });
}

void tagged_table::replace_raw(std::uint32_t recno, std::size_t field, std::string_view bytes) {
  replace_field(recno, field, [&] {
    table_.replace_raw(recno, field, bytes);
    return true;
  });
}

bool tagged_table::replace_number(std::uint32_t recno, std::size_t field, Decimal value) {
  return replace_field(recno, field, [&] { return table_.replace_number(recno, field, value); });
}

void tagged_table::replace_date(std::uint32_t recno, std::size_t field, Date value) {
  replace_field(recno, field, [&] {
    table_.replace_date(recno, field, value);
    return true;
  });
}

void tagged_table::replace_logical(std::uint32_t recno, std::size_t field, bool value) {
  replace_field(recno, field, [&] {
    table_.replace_logical(recno, field, value);
    return true;
  });
}

void tagged_table::replace_integer(std::uint32_t recno, std::size_t field, std::int32_t value) {
  replace_field(recno, field, [&] {
    table_.replace_integer(recno, field, value);
    return true;
  });
}

void tagged_table::delete_record(std::uint32_t recno) {
  write_scope scope(*this);
  if (listener_) listener_->before_record_change(recno);
  table_.delete_record(recno);
  scope.done();
}

void tagged_table::recall(std::uint32_t recno) {
  write_scope scope(*this);
  if (listener_) listener_->before_record_change(recno);
  table_.recall(recno);
  scope.done();
}

void tagged_table::zap() {
  write_scope scope(*this);
  if (listener_) listener_->before_zap();
  table_.zap();
  if (index_) build(current_tags(), rebuild_mode::drop_others);
  ++renumber_generation_;
  scope.done();
}

void tagged_table::pack() {
  flush();
  table_.pack();
  ++renumber_generation_;
  rebuild_after_structure_change();
}

void tagged_table::add_column(const field_def& field) {
  flush();
  table_.add_column(field);
  rebuild_after_structure_change();
}

void tagged_table::widen_column(std::string_view name, int new_width) {
  flush();
  table_.widen_column(name, new_width);
  rebuild_after_structure_change();
}

void tagged_table::rebuild_after_structure_change() {
  // The records are in a new file (and, for pack, renumbered): the old
  // entries point nowhere, so every tag is built from the new file.
  append_hold hold(*this, false);
  ++tag_generation_;
  if (index_) build(current_tags(), rebuild_mode::drop_others);
  flush();
}

std::uint32_t tagged_table::append_from(table& source) {
  write_scope scope(*this);
  const std::uint32_t before = table_.record_count_with_deleted();
  const std::uint32_t added = table_.append_from(source);
  if (index_) {
    if (added > before) {
      // More new records than old ones: one bulk build is cheaper than
      // inserting each.
      build(current_tags(), rebuild_mode::drop_others);
    } else {
      for (std::uint32_t r = before + 1; r <= before + added; ++r) {
        insert_keys(r, table_.record(r).bytes());
      }
    }
  }
  scope.done();
  return added;
}

void tagged_table::note_moves(std::vector<record_move> moves) {
  if (moves.empty()) return;
  // A cursor further behind than the moves kept has stood still through
  // dozens of commits of its own table's appends; it keeps its number.
  constexpr std::size_t kept = 64;
  moves_.emplace_back(moves_generation_, std::move(moves));
  if (moves_.size() > kept) moves_.pop_front();
  ++moves_generation_;
}

std::uint32_t tagged_table::moved_to(std::uint32_t recno, std::uint64_t since) const {
  for (const auto& [generation, moves] : moves_) {
    if (generation < since) continue;
    for (const record_move& m : moves) {
      if (m.from == recno) {
        recno = m.to;
        break;
      }
    }
  }
  return recno;
}

void tagged_table::copy_structure(const std::filesystem::path& to) { table_.copy_structure(to); }

std::uint32_t tagged_table::copy_records(const std::filesystem::path& to,
                                         const table::record_filter& filter) {
  return table_.copy_records(to, filter);
}

void tagged_table::flush() {
  table_.flush();
  if (index_ && !(read_only() && !memory_)) {
    // The table's pages are in its file now, so the stamp taken here is
    // the one the next open will compare with.
    const table_signature now = current_table_signature(*fs_, table_);
    if (now != index_->signature()) index_->set_signature(now);
    index_->flush();
  }
  if (writing_ == 0) table_.release_append_lock();
}

void tagged_table::sync() {
  table_.sync();
  if (index_ && !memory_ && !read_only()) index_->sync();
}

void tagged_table::discard() {
  table_.pages().discard();
  table_.reload_after_discard();
  out_of_step_ = false;
  failed_ = false;
  ++tag_generation_;
  if (!index_) return;
  index_->discard();
  compile_tags();
  // With auto_flush off the flushes are the transaction's, which never
  // leaves one half-done behind a discard; and the files may have moved on
  // since this table read them (another process's commits), which is no
  // reason to build anything.
  if (auto_flush_ && !read_only() &&
      index_->signature() != current_table_signature(*fs_, table_)) {
    // A flush failed between the table's pages and the index's: the table
    // file holds the change, the index does not.
    repair(index_repair::reason::signature_mismatch, "a flush of the index did not complete");
    flush();
  }
  end_writing();
}

}  // namespace balnex::store
