// table: one dBASE-form table file (.dbf), opened on a vfs path.
//
// Owns the file's pager and its checked layout; every read and write of the
// file goes through the pager, so a transaction can journal and discard
// the table's changes like any other page file. The format is described in
// docs/dbf-format.md.
//
// Record numbers run from 1 to record_count_with_deleted(). Deleted records
// stay readable here (is_deleted, record_view::deleted); skipping them is
// the cursors' business.
//
// Memo fields. A new table with memo fields gets the memo version of its
// kind and an empty memo file (memo_file.h). Memo texts are read
// (memo_text), never written: the engine writes no memo text, and no write
// of the table touches the memo file, since memo pointers are bytes of
// their record and travel with it.
//
// Flushing. With auto_flush on (the default) every public write operation
// ends by writing its pages to the file (no sync). A transaction switches
// it off, takes pages().dirty_pages() at commit and calls flush() and
// sync(), or pages().discard() and reload_after_discard() at rollback. A
// write operation that throws with auto_flush on leaves the file as it was.
//
// Other writers. A table outside a container may be written by another
// process (or another handle of this one) at the same time. Each write
// takes the append lock (lock_offsets.h) first and, when the file's size or
// modification time show that somebody else wrote since this table last
// looked (every append and zap moves the size), drops its cached pages and
// reads its state, the record count included, again; so an append lands
// after the other's records, and no page written back holds their old
// bytes. The lock is given back when the write has reached the file: at
// the end of each write operation with auto_flush on; with auto_flush off
// the writes are a batch that keeps it until flush() or the discard, so a
// bulk append takes it once. A single write pays for the lock, its release
// and two more looks at the file's size and time (a third more time for a
// small write). Not noticed: another writer's change that leaves the size
// alone within the file system's tick of the modification time (a replace
// at the same moment); record locks are what keep two writers off one
// record. Container tables leave all this to their commits
// (table_options::append_lock off).
//
// Structural operations (pack, add_column, widen_column) and the copies
// write a complete new file under a temporary name and rename it over the
// target, so a failure never leaves a half-written table under the real
// name. They flush pending changes first and are not part of a
// transaction. They invalidate record_views and record_buffers.
//
// Not thread-safe. A record_view is valid until the next call on the table.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/table/field_def.h"
#include "store/file/pager.h"
#include "store/table/record_buffer.h"
#include "store/table/record_view.h"
#include "store/table/table_format.h"
#include "store/file/vfs.h"

namespace balnex::store {

class memo_file;

struct table_options {
  open_mode mode = open_mode::read_write;
  bool auto_flush = true;
  std::size_t cache_pages = 16384;  // clean pages kept: 64 MiB
  // The date written into the header as the last update; when empty, the
  // local date of this machine.
  std::function<Date()> today;
  // Writes take the append lock, waiting for it up to append_lock_wait
  // (store_error after that). Off for tables whose writes reach the file
  // only in a container's commits.
  bool append_lock = true;
  std::chrono::milliseconds append_lock_wait{5000};
};

class table {
 public:
  // Throws store_error when the file is missing or is not a readable table.
  static table open(vfs& fs, const std::filesystem::path& path, table_options options = {});
  // A new, empty table of `kind` (table_format.h) in code page 1250,
  // without structural index; an existing file is replaced. With memo
  // fields, the empty memo file is written first, beside the table, with
  // its extension in the letter case of the table's. Throws
  // std::invalid_argument for a field the format cannot hold.
  static table create(vfs& fs, const std::filesystem::path& path, std::span<const field_def> fields,
                      table_kind kind, table_options options = {});
  // A new dBASE III table: version 0x03, or 0x83 with a .dbt for memo fields.
  static table create(vfs& fs, const std::filesystem::path& path, std::span<const field_def> fields,
                      table_options options = {}) {
    return create(fs, path, fields, table_kind::dbase3, std::move(options));
  }

  table(table&&) noexcept;
  table& operator=(table&&) noexcept;
  ~table();

  const std::filesystem::path& path() const { return path_; }
  const table_layout& layout() const { return *layout_; }
  std::span<const field_slot> fields() const { return layout_->fields; }
  std::optional<std::size_t> find_field(std::string_view name) const { return layout_->find(name); }
  std::size_t field_index(std::string_view name) const;  // throws store_error when missing
  code_page page() const { return layout_->page; }
  std::uint8_t version() const { return layout_->head.version; }
  // What the open (or the last reload) found: header count against the file.
  const record_count_check& count_check() const { return check_; }

  std::uint32_t record_count_with_deleted() const { return count_; }
  // Records not marked deleted. The first call reads every deletion flag;
  // later calls are kept up to date by the writes.
  std::uint32_t record_count();

  // Throws store_error for a record number outside 1..record_count_with_deleted().
  record_view record(std::uint32_t recno);
  bool is_deleted(std::uint32_t recno);
  // The bytes of the `count` records from `first` on, each with its
  // deletion flag, into `out` (count * record length bytes). Read past the
  // cache: for one long pass over a table, such as writing it out as a
  // file. Throws store_error for records outside the table or a short `out`.
  void read_records(std::uint32_t first, std::uint32_t count, std::span<char> out);

  // The text of memo field `field` of record `recno`, converted from the
  // table's code page to UTF-8 as C fields are; an empty (blank or zero)
  // block number is the empty text. The memo file is found at the first
  // call, without regard to letter case. Throws store_error for a field
  // that is no memo field, a block number that is not one, a missing memo
  // file, and a memo that lies or runs outside the memo file.
  std::string memo_text(std::uint32_t recno, std::size_t field);
  std::string memo_text(std::uint32_t recno, std::string_view name) {
    return memo_text(recno, field_index(name));
  }

  record_buffer new_record() const { return record_buffer(*layout_); }
  std::uint32_t append(const record_buffer& record);  // returns its record number
  std::uint32_t append_blank();
  // A record given whole as its bytes, deletion flag first: how a commit
  // re-applies a transaction's append on the table as another process left
  // it. Throws store_error for bytes of another length.
  std::uint32_t append_raw(std::string_view bytes);
  // Rewrites record `recno` whole, deletion flag included (a commit
  // re-applying a changed record).
  void rewrite_record(std::uint32_t recno, std::string_view bytes);
  // Record `recno` as the file holds it now, read past the cache and the
  // changes not yet flushed: what other processes have committed (call it
  // under the commit lock). nullopt when the file's header counts fewer
  // records or the file is too short.
  std::optional<std::string> record_in_file(std::uint32_t recno);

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
  // Removes every record, in place (so it can be part of a transaction).
  void zap();

  // Removes the deleted records; the others keep their order.
  void pack();
  // Adds a field after the last one (before Visual FoxPro's system fields);
  // existing records get it empty.
  void add_column(const field_def& field);
  // Makes a C, N or F field wider: text keeps its place on the left,
  // numbers stay right-justified. Throws std::invalid_argument for a
  // narrower width or another type.
  void widen_column(std::string_view name, int new_width);

  using record_filter = std::function<bool(const record_view&)>;
  // An empty table of the same structure at `to` (replaced when present).
  void copy_structure(const std::filesystem::path& to);
  // The records not marked deleted that pass `filter` (all when empty) into
  // a new table of the same structure at `to`. Returns how many.
  std::uint32_t copy_records(const std::filesystem::path& to, const record_filter& filter = {});
  // Appends source's records not marked deleted. Fields are matched by name
  // without regard to case and converted by type (text between code pages,
  // numbers re-formatted to the target's width and decimals); target fields
  // without a match, and memo fields, stay empty. Returns how many.
  std::uint32_t append_from(table& source);

  void set_auto_flush(bool on) { auto_flush_ = on; }
  bool auto_flush() const { return auto_flush_; }
  // Writes every change to the file; no sync. Gives back the append lock,
  // unless an owner keeps it (below).
  void flush();
  void sync();
  // The transaction journal's access to the table's pages.
  pager& pages() { return *pager_; }
  // Re-reads the header and the record count after pages().discard().
  void reload_after_discard();

  // The append lock, for an owner that writes a file of its own with the
  // table's records (tagged_table and its index). claim_append_lock()
  // takes it when the table does not hold it yet (a no-op without
  // table_options::append_lock or when read-only) and returns true when
  // somebody else had written the file: the table has then read its state
  // anew, and the owner's own view (the index) must follow. Throws
  // store_error when the lock is not had within append_lock_wait. After
  // keep_append_lock(true), flush() and reload_after_discard() leave the
  // lock held and the owner gives it back with release_append_lock() once
  // its own file is written too.
  bool claim_append_lock();
  void release_append_lock();
  void keep_append_lock(bool keep) { keep_lock_ = keep; }
  // The file's modification time; known without asking the file system
  // while the table holds the append lock, since only its own flushes
  // change the file then.
  std::int64_t file_mtime_ns();

 private:
  class write_scope;
  table(vfs& fs, std::filesystem::path path, table_options options);
  void load_state();
  // What the file looked like when this table last read or wrote it, to
  // tell another writer's change.
  struct file_stamp {
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const file_stamp&) const = default;
  };
  file_stamp stamp_now();
  bool tracks_writers() const {
    return options_.append_lock && options_.mode == open_mode::read_write;
  }
  void begin_write();
  void end_write();
  std::uint64_t record_offset(std::uint32_t recno) const;
  void check_recno(std::uint32_t recno) const;
  void write_count();
  void set_flag(std::uint32_t recno, char mark);
  void append_bytes(std::string_view record);
  template <class Fn>
  bool modify_field(std::uint32_t recno, std::size_t field, Fn&& fn);
  Date today() const;
  // Writes a new file at `to` with `layout` and the records `fill` appends
  // to it, through a temporary name.
  using record_sink = std::function<void(std::string_view record)>;
  void write_new_file(const std::filesystem::path& to, const table_layout& layout,
                      const std::function<void(const record_sink&)>& fill);
  // Rewrites this table: new layout, records transformed by `transform`
  // (which returns false to leave a record out), then reopens.
  void rewrite(const table_layout& layout,
               const std::function<bool(const record_view&, std::vector<char>& out)>& transform);
  void reopen();
  void require_no_memo(const char* what) const;
  table_layout copy_layout(const std::filesystem::path& to) const;

  vfs* fs_;
  std::filesystem::path path_;
  table_options options_;
  std::unique_ptr<pager> pager_;
  std::unique_ptr<table_layout> layout_;
  std::unique_ptr<memo_file> memo_;  // opened by the first memo_text
  record_count_check check_;
  std::uint32_t count_ = 0;
  std::optional<std::uint32_t> deleted_;
  bool auto_flush_ = true;
  bool stamped_ = false;  // the header's date and flags are set for this round of writes
  bool tail_ok_ = false;  // the file ends with the end-of-file byte right after the records
  bool failed_ = false;   // a failed write could not be undone: no more writes
  bool locked_ = false;   // this table holds the append lock
  bool keep_lock_ = false;
  file_stamp stamp_;
  std::vector<char> scratch_;
};

}  // namespace balnex::store
