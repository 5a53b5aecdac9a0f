// tagged_table: a table file together with its index file, every tag kept
// in step with the records by every write made through it.
//
// Who calls it: the cursors, the table creation, the reindexing, and the
// work areas and transactions, which drive it through this interface:
//   set_auto_flush(false)      nothing reaches either file until flush()
//   table_pages(), path()      the table's pager and file, for the journal
//   index_pages(), index_path() the index's pager (nullptr without index)
//   flush()                    table pages, then the index with its table
//                              signature brought up to date; no sync
//   sync()                     syncs the table, then the index
//   discard()                  forgets everything since the last flush in
//                              both files and reloads their state; when a
//                              flush failed between the two files, builds
//                              the tags anew from the table's file
//   refresh()                  another process changed the files: drops
//                              every cached page (unflushed changes too)
//                              and opens the index anew, rebuilding it if
//                              its stamp does not fit; call it while no
//                              other process is between the two halves of
//                              its flush (under the lock its commits take)
// pack, add_column, widen_column and rebuild_tags flush first and are not
// part of a transaction; the first three put a new table file in place, so
// table_pages() is another pager afterwards.
//
// What it promises:
//  - Each write keeps every tag in step at O(log n) pages: an append adds
//    the new record's keys; a replace re-keys only the tags whose key reads
//    the field, and only when the key changed; delete and recall leave the
//    tags alone (a deleted record keeps its entries, deletion only hides
//    it); zap empties the tags; pack, add_column and widen_column rebuild
//    them after the new file is in place.
//  - An index that is missing, damaged, of another format, with other tags
//    than expected, or built for another state of the table (its
//    table_signature differs: another program changed the table) is found
//    on open and rebuilt from the records; index_was_rebuilt() says so and
//    why. The same happens, reason out_of_step, when a write finds the
//    index disagreeing with the records. An index is never used silently.
//  - Opening reads only the headers of the two files, whatever the size.
//    Damage deeper in the trees is met by the reads: an entry for record 0
//    or past the last record is found by the cursor that meets it and the
//    tags are rebuilt there (repair_entry_outside); a tree page that does
//    not read as one stops the operation with store_error.
//  - Tags the index holds beyond the expected ones are kept and maintained
//    like the others. A table opened without expected tags gets no index
//    file, and a file beside it that is not an index of ours (another
//    program's index of a table it shares) is left alone.
//  - Opened read-only, a rebuilt index lives in memory and the files on
//    disk stay untouched.
//  - Another writer of the table (another process, another work area) is
//    kept out by the table's append lock (table.h, lock_offsets.h), which
//    covers the index too: each write takes it, reopens the index when the
//    table shows that somebody else wrote meanwhile, and gives it back
//    when both files are flushed (with auto_flush off, at flush()). The
//    index is opened, and rebuilt on open, under it as well.
//  - With auto_flush on (the default) every write operation ends with
//    flush(). One that throws before the table's pages reach its file
//    leaves both files as they were; one that throws while the index is
//    written leaves an index whose stamp no longer fits the table, which
//    discard() (called on the way out) or the next open rebuilds. With
//    auto_flush off, a failed write leaves the state to the caller's
//    discard().
//
// The object is not movable: cursors refer to it. Not thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/file/vfs.h"
#include "store/index/compiled_tags.h"
#include "store/index/index_file.h"
#include "store/index/key_builder.h"
#include "store/index/write_listener.h"
#include "store/table/table.h"

namespace balnex::store {

class memory_vfs;

// Why the tags were built anew on open (or later, for out_of_step).
struct index_repair {
  enum class reason { missing, corrupt, outdated, tags_differ, signature_mismatch, out_of_step };
  reason why;
  std::string detail;
};
std::string_view to_string(index_repair::reason why);

class tagged_table {
 public:
  // Opens the table and the index beside it (index_path.h), expecting
  // `tags`. Throws store_error when the table cannot be opened or cannot
  // key an expected tag (it lacks a field the tag names, or has it in
  // another type: a damaged or foreign file).
  tagged_table(vfs& fs, const std::filesystem::path& path, std::span<const tag_def> tags,
               table_options options = {});
  // A new empty table with its index (an existing table and index at the
  // path are replaced). Without tags, an old index file is removed.
  static tagged_table create(vfs& fs, const std::filesystem::path& path,
                             std::span<const field_def> fields, std::span<const tag_def> tags,
                             table_options options = {});
  ~tagged_table();
  tagged_table(const tagged_table&) = delete;
  tagged_table& operator=(const tagged_table&) = delete;

  // ---- Reading (deleted records included; cursors hide them) ----
  const std::filesystem::path& path() const { return table_.path(); }
  const table_layout& layout() const { return table_.layout(); }
  std::span<const field_slot> fields() const { return table_.fields(); }
  std::optional<std::size_t> find_field(std::string_view name) const {
    return table_.find_field(name);
  }
  std::size_t field_index(std::string_view name) const { return table_.field_index(name); }
  code_page page() const { return table_.page(); }
  std::uint32_t record_count_with_deleted() const { return table_.record_count_with_deleted(); }
  std::uint32_t record_count() { return table_.record_count(); }
  record_view record(std::uint32_t recno) { return table_.record(recno); }
  bool is_deleted(std::uint32_t recno) { return table_.is_deleted(recno); }
  record_buffer new_record() const { return table_.new_record(); }
  std::string memo_text(std::uint32_t recno, std::size_t field) {
    return table_.memo_text(recno, field);
  }
  std::string memo_text(std::uint32_t recno, std::string_view name) {
    return table_.memo_text(recno, name);
  }
  // The record as the file holds it now, past the cache (table.h).
  std::optional<std::string> record_in_file(std::uint32_t recno) {
    return table_.record_in_file(recno);
  }

  // ---- Writing ----
  std::uint32_t append(const record_buffer& record);
  std::uint32_t append_blank();
  // A record given whole as its bytes, and a record rewritten whole (see
  // table.h): a commit re-applying a transaction. The tags follow.
  std::uint32_t append_raw(std::string_view bytes);
  // The same with the record's keys worked out beforehand (record_keys()),
  // so that a commit re-applying appends under the commit lock does not
  // collate them again there. Keys of other tags than the table's now
  // (tags_version() moved) are worked out anew.
  std::uint32_t append_raw(std::string_view bytes, std::span<const key_bytes> keys,
                           std::uint64_t keys_version);
  // The record's key in every tag, in tag order.
  void record_keys(std::string_view bytes, std::vector<key_bytes>& out) const;
  // Moves whenever the tags are compiled.
  std::uint64_t tags_version() const { return tags_version_; }
  void rewrite_record(std::uint32_t recno, std::string_view bytes);
  void replace_text(std::uint32_t recno, std::size_t field, std::string_view utf8);
  void replace_raw(std::uint32_t recno, std::size_t field, std::string_view bytes);
  bool replace_number(std::uint32_t recno, std::size_t field, Decimal value);  // false: asterisks
  void replace_date(std::uint32_t recno, std::size_t field, Date value);
  void replace_logical(std::uint32_t recno, std::size_t field, bool value);
  void replace_integer(std::uint32_t recno, std::size_t field, std::int32_t value);
  void replace_text(std::uint32_t recno, std::string_view name, std::string_view utf8) {
    replace_text(recno, field_index(name), utf8);
  }
  void replace_raw(std::uint32_t recno, std::string_view name, std::string_view bytes) {
    replace_raw(recno, field_index(name), bytes);
  }
  bool replace_number(std::uint32_t recno, std::string_view name, Decimal value) {
    return replace_number(recno, field_index(name), value);
  }
  void replace_date(std::uint32_t recno, std::string_view name, Date value) {
    replace_date(recno, field_index(name), value);
  }
  void replace_logical(std::uint32_t recno, std::string_view name, bool value) {
    replace_logical(recno, field_index(name), value);
  }
  void replace_integer(std::uint32_t recno, std::string_view name, std::int32_t value) {
    replace_integer(recno, field_index(name), value);
  }
  void delete_record(std::uint32_t recno);
  void recall(std::uint32_t recno);
  void zap();
  // Structural operations (see table.h): they flush first, are not part of
  // a transaction, and renumber records (pack) or change the layout.
  void pack();
  void add_column(const field_def& field);
  void widen_column(std::string_view name, int new_width);
  // Appends source's records not marked deleted (see table::append_from).
  std::uint32_t append_from(table& source);
  std::uint32_t append_from(tagged_table& source) { return append_from(source.table_); }
  // Copies of this table to other paths; their index is made when they are
  // opened as tagged tables.
  void copy_structure(const std::filesystem::path& to);
  std::uint32_t copy_records(const std::filesystem::path& to,
                             const table::record_filter& filter = {});

  // ---- Tags ----
  bool has_index() const { return index_ != nullptr; }
  // Where the index file is, or would be made.
  const std::filesystem::path& index_path() const { return index_path_; }
  std::size_t tag_count() const { return tags_.size(); }
  const tag_def& tag(std::size_t i) const { return tags_[i].tag(); }
  std::optional<std::size_t> find_tag(std::string_view name) const;
  // The definitions of the tags the index holds, in tag order.
  std::vector<tag_def> current_tag_defs() const { return current_tags(); }
  const key_builder& key_of(std::size_t tag) const { return tags_[tag]; }
  // REQUIRES: has_index().
  index_file& index() { return *index_; }
  // Builds the listed tags from the records in one pass (creating the index
  // file when there is none): keep_others leaves the other tags as they
  // are, drop_others removes them. Throws std::invalid_argument for a tag
  // the table cannot key.
  void rebuild_tags(std::span<const tag_def> tags, rebuild_mode mode);
  // Builds every present tag anew.
  void rebuild_tags();
  // Set when the tags were built anew because the index did not fit.
  const std::optional<index_repair>& index_was_rebuilt() const { return repair_; }
  // How often that has happened to this object (on open, at a refresh):
  // each time the index file was written outside any transaction.
  std::uint64_t index_builds() const { return index_builds_; }
  // For cursors, which meet an entry of `tag` naming record `recno`, 0 or
  // past record_count_with_deleted(). When the file holds no such record
  // either, the entry is damage: every tag is rebuilt (tag_generation()
  // moves on, index_was_rebuilt() says corrupt) and the answer is true.
  // False when another process has appended the record since this object
  // read the table's header: the entry is skipped like the record, until a
  // refresh shows both.
  bool repair_entry_outside(std::size_t tag, std::uint32_t recno);

  // Counters for cursors: tag numbers may have changed (remake index
  // cursors), and record numbers may have changed (pack, zap).
  std::uint64_t tag_generation() const { return tag_generation_; }
  std::uint64_t renumber_generation() const { return renumber_generation_; }

  // ---- Records that a commit gave other numbers ----
  // A commit that re-applies a transaction's appends after another
  // process's appends puts them at the new end of the table; the engine
  // tells the table (note_moves), and cursors standing on such a record
  // follow it at their next call (moved_to).
  struct record_move {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    friend bool operator==(const record_move&, const record_move&) = default;
  };
  void note_moves(std::vector<record_move> moves);
  std::uint64_t moves_generation() const { return moves_generation_; }
  // Where the record numbered `recno` at moves generation `since` is now;
  // `recno` itself when no commit since moved it.
  std::uint32_t moved_to(std::uint32_t recno, std::uint64_t since) const;

  // ---- Seeing other processes' commits ----
  // Called by cursors before every move and seek: the work-area layer
  // hangs the container's cheap check of its change counter here, so a
  // move shows what other processes have committed (work_area.h says
  // when). Empty: nothing to look at (a free table).
  void set_look(std::function<void()> look) { look_ = std::move(look); }
  void look_for_changes() {
    if (look_) look_();
  }

  // ---- Flushing and transactions ----
  void set_auto_flush(bool on) { auto_flush_ = on; }
  bool auto_flush() const { return auto_flush_; }
  // Told of every write operation (write_listener.h); nullptr for none.
  void set_write_listener(write_listener* listener) { listener_ = listener; }
  void flush();
  void sync();
  void discard();
  void refresh();
  // refresh() when another process changed only these pages of the table
  // and of its index (the container's page history says which): every
  // other cached page stays, changes not flushed are forgotten, the state
  // is read anew. False when the index turns out not to fit any more: the
  // caller refreshes the long way then.
  [[nodiscard]] bool refresh_pages(std::span<const std::uint64_t> table_pages,
                                   std::span<const std::uint64_t> index_pages);
  pager& table_pages() { return table_.pages(); }
  pager* index_pages() { return index_ ? &index_->pages() : nullptr; }

 private:
  class append_hold;
  class write_scope;
  struct create_tag {};
  tagged_table(create_tag, vfs& fs, const std::filesystem::path& path,
               std::span<const field_def> fields, std::span<const tag_def> tags,
               table_options options);

  void attach_index(std::span<const tag_def> expected);
  void rebuild_into_new_file(std::vector<tag_def> defs, index_repair note);
  std::string key_problem(const tag_def& tag) const;  // empty when the table can key the tag
  bool keyable(const tag_def& tag) const;
  bool holds_all(const std::vector<tag_def>& wanted) const;
  bool same_tags_as_compiled() const;
  void adopt_index(std::unique_ptr<index_file> index);
  void sync_rebuilt_index();
  std::unique_ptr<index_file> new_index_file();
  void compile_tags();
  void build(std::vector<tag_def> defs, rebuild_mode mode);
  void repair(index_repair::reason why, std::string detail);
  std::vector<tag_def> current_tags() const;
  void insert_keys(std::uint32_t recno, std::string_view record);
  void insert_given_keys(std::uint32_t recno, std::span<const key_bytes> keys);
  void rebuild_after_structure_change();
  void follow_other_writer(std::uint32_t records_before);
  void end_writing() noexcept;
  std::uint32_t records_in_file();
  template <class Write>
  auto replace_field(std::uint32_t recno, std::size_t field, Write&& write);
  bool read_only() const { return mode_ == open_mode::read_only; }

  vfs* fs_;
  open_mode mode_;
  table table_;
  std::filesystem::path index_path_;
  std::unique_ptr<memory_vfs> memory_;  // holds a rebuilt index of a read-only table
  std::unique_ptr<index_file> index_;
  compiled_tags tags_;
  std::uint64_t tags_version_ = 0;
  std::optional<index_repair> repair_;
  std::uint64_t index_builds_ = 0;
  bool out_of_step_ = false;  // a write found the index disagreeing with the table
  bool auto_flush_ = true;
  write_listener* listener_ = nullptr;
  bool failed_ = false;  // a failed write could not be undone: no more writes
  int writing_ = 0;      // append_holds open
  std::uint64_t tag_generation_ = 0;
  std::uint64_t renumber_generation_ = 0;
  std::uint64_t moves_generation_ = 0;
  // The moves of the last commits that made any, oldest first, with the
  // generation each one started.
  std::deque<std::pair<std::uint64_t, std::vector<record_move>>> moves_;
  std::function<void()> look_;
  std::vector<key_bytes> old_keys_;  // per tag, for replace
  key_bytes new_key_;
};

}  // namespace balnex::store
