// work_area and work_areas: the program's open tables, each under an alias
// in a work area of its own, with one of them selected.
//
// The forms open and close their tables through kinyit and becsuk
// (work_area_routines.h), which call these; the editing controller locks
// records and runs transactions through the area of its table. A work area
// owns its table, its record pointer (a cursor), and its share: shared or
// exclusive use and its record locks (lock_share.h), which other processes
// of the program respect. A table of the current container takes part in
// the container's transactions: its writes wait in memory until a commit,
// and a write made outside a transaction is committed, as a transaction of
// its own, before its call returns (durable even after a power cut). Every
// other table is a free table and writes through at once: when the call
// returns its change is in the file (the system's cache, which a killed
// process does not lose; a power cut may, as no sync is made).
//
// Seeing the other desks' work. A container table's caches (its pages and
// its index's) are read anew when another process has committed, which
// the container's change counter tells in one read of 16 bytes: at the
// start of a transaction, when a table is opened or a record locked,
// before every write outside a transaction, and before cursor moves,
// seeks and counts outside a transaction, at most once per
// transaction_options::look_interval (20 ms): every user's key or button
// sees what was committed before it, and a routine walking a million
// records pays for about fifty reads. When the counter has moved, every
// cached page of the container's open tables goes (pages are read again as
// they are needed: a seek costs a few page reads, a grid's rows one or two
// pages) and each index header is read again; nothing is read when it has
// not. Inside a transaction the tables show the state it began on, with
// its own changes, until it ends.
//
// work_areas is the session: it finds tables (table_lookup.h), hands out
// the areas, and owns the lock_vfs every table is opened through. Aliases
// compare without regard to letter case. Not thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/cursor/cursor.h"
#include "store/file/lock_share.h"
#include "store/file/lock_vfs.h"
#include "store/index/tagged_table.h"
#include "store/container/snapshot_vfs.h"
#include "store/container/transaction_table_member.h"

namespace balnex::store {

class container;
class work_areas;

class work_area {
 public:
  ~work_area();
  work_area(const work_area&) = delete;
  work_area& operator=(const work_area&) = delete;

  const std::string& alias() const { return alias_; }
  const std::filesystem::path& path() const { return table_->path(); }
  tagged_table& table() { return *table_; }
  cursor& pointer() { return *cursor_; }
  share_mode mode() const { return share_->mode(); }
  bool exclusive() const { return share_->exclusive(); }
  // Whether the table belongs to the current container (and so to its
  // transactions).
  bool in_container() const { return member_ != nullptr; }

  // Single attempt: false at once when another process, or another work
  // area of this one, holds the record. Held until unlock_record,
  // unlock_all, or the end of the container's transaction (the commits of
  // single writes outside a transaction keep it). Afterwards the tables
  // show what other processes have committed, also inside a transaction
  // that has changed nothing yet (a transaction with changes shows its own
  // state; its commit tells a record changed elsewhere meanwhile as a
  // conflict, commit_conflict.h).
  [[nodiscard]] bool lock_record(std::uint32_t recno);
  // The current record; false too at end of file.
  [[nodiscard]] bool lock_current();
  void unlock_record(std::uint32_t recno);
  void unlock_all();
  bool holds_lock(std::uint32_t recno) const { return share_->holds_record(recno); }

  // The next value of a numbered series kept in the table, unique across
  // the desks of the container (a new prescription's serial): one above
  // the highest number that `field` holds among the records in the order
  // of `tag` (the last record in that order whose field is not blank,
  // deleted records left out), skipping values that another desk has
  // taken and not yet committed or let go. The value is held under a lock
  // of the container until its transaction ends: committed, the record
  // holding it shows it to every desk; rolled back, it is free again. Two
  // desks asking at the same moment get different values. Every writer of
  // the series must take its values here. REQUIRES an open transaction of
  // the container and `field` a number, or a text of digits (right-aligned
  // serials); throws store_error otherwise.
  std::uint64_t take_next_value(std::string_view tag, std::string_view field);

  // The operations that write the table anew. They need exclusive use
  // (store_error otherwise) and, for a container table, no open
  // transaction; the container's journal is checkpointed first, so no
  // journal frame can ever be replayed over the new file.
  void pack();
  void add_column(const field_def& field);
  void widen_column(std::string_view name, int new_width);

 private:
  friend class work_areas;
  work_area(work_areas& owner, std::string alias);
  void before_rewrite(const char* what);
  void commit_then_unlock(const std::function<void()>& unlock);

  work_areas* owner_;
  std::string alias_;
  std::unique_ptr<table_share> share_;
  std::unique_ptr<tagged_table> table_;
  std::unique_ptr<cursor> cursor_;
  std::unique_ptr<table_member> member_;
  container* container_ = nullptr;
};

struct open_request {
  open_request(std::string name_, std::string alias_ = {}, std::string tag_ = {},
               share_mode mode_ = share_mode::shared)
      : name(std::move(name_)), alias(std::move(alias_)), tag(std::move(tag_)), mode(mode_) {}
  std::string name;   // a bare table name or a path; ".dbf" is added when it has no extension
  std::string alias;  // empty: the file name without folder and extension
  std::string tag;    // empty: record-number order
  share_mode mode;
};

class work_areas {
 public:
  // Tables named without a folder are looked for in the current container,
  // then in `program_folder` and its subfolders.
  // `defaults` gives the tables' cache size and clock (the mode and
  // flushing are the area's business).
  work_areas(vfs& fs, std::filesystem::path program_folder, table_options defaults = {});
  ~work_areas();  // closes every area; failures cannot be reported here
  work_areas(const work_areas&) = delete;
  work_areas& operator=(const work_areas&) = delete;

  // Not owned; it must outlive the areas that use it. Setting another one
  // (or none) needs every area of the old one closed.
  void set_current_container(container* c);
  container* current_container() const { return container_; }
  const std::filesystem::path& program_folder() const { return program_folder_; }
  lock_vfs& files() { return files_; }

  // Opens a table in a new work area; the selected area stays selected.
  // Throws std::invalid_argument when the alias is open already, and
  // store_error when the table is not found (a settlement work table named
  // without a folder is not looked for), cannot be opened, or its sharing
  // is refused.
  work_area& open(const open_request& request);
  // Closes the area; false when no area has that alias.
  bool close(std::string_view alias);
  void close_all();

  work_area* find(std::string_view alias);
  work_area& area(std::string_view alias);  // throws store_error when not open
  bool is_open(std::string_view alias) { return find(alias) != nullptr; }
  std::vector<std::string> aliases() const;

  // Selecting an alias that is not open throws store_error.
  void select(std::string_view alias);
  void select_none() { selected_.clear(); }
  work_area* selected();

  // The alias kinyit derives from a path: the file name without folder
  // and extension.
  static std::string default_alias(std::string_view name);

 private:
  friend class work_area;
  std::filesystem::path locate(const std::string& name, bool& in_container);

  lock_vfs files_;
  std::filesystem::path program_folder_;
  table_options defaults_;
  container* container_ = nullptr;
  // The container's tables are opened through it (snapshot_vfs.h).
  std::unique_ptr<snapshot_vfs> snapshot_;
  std::vector<std::unique_ptr<work_area>> areas_;
  std::string selected_;  // folded alias, empty for none
};

}  // namespace balnex::store
