// index_file: the index file beside a table, holding all of its tags.
//
// The table layer opens one per table, keeps it up to date on every write
// (insert, erase, replace at O(log n) pages each), walks it with
// index_cursor, and rebuilds it when open() says it does not fit: the file
// is derived data, so "corrupt", "outdated" and "tags differ" are ordinary
// results that lead to a rebuild, not errors. A table_signature of the
// table's choosing is kept in the header and given back on open, so the
// table layer can tell an index built for another state of the table (for
// example after another program changed the table); the signature should
// cover whatever the keys depend on (field layout, code page).
//
// All I/O goes through one pager owned here: changes stay in memory until
// flush(); the transaction journal takes pages().dirty_pages() before a
// commit, and a rollback calls discard() here (not on the pager), which
// also forgets the header held in memory. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/index/btree.h"
#include "store/index/btree_space.h"
#include "store/table/field_def.h"
#include "store/index/index_entries.h"
#include "store/index/index_header.h"
#include "store/file/pager.h"
#include "store/file/vfs.h"

namespace balnex::store {

class index_file;

enum class index_open_status {
  ok,
  corrupt,      // not an index of ours, damaged or cut short: rebuild
  outdated,     // another format or collation version: rebuild
  tags_differ,  // sound, but its tags are not the expected ones: rebuild its tags
};

struct index_open_result {
  index_open_status status = index_open_status::corrupt;
  std::string detail;                  // what was wrong, for a message
  std::unique_ptr<index_file> index;   // set for ok and tags_differ
  std::unique_ptr<vfs_file> file;      // handed back for corrupt and outdated
};

struct tag_contents {
  tag_def def;
  entry_batch entries;  // any order; sorted by rebuild
};

enum class rebuild_mode {
  keep_others,  // tags not in the list stay as they are
  drop_others,  // the index holds exactly the tags of the list afterwards
};

struct index_check_result {
  bool ok = true;
  std::string problem;  // the first fault found
};

class index_file {
 public:
  // Makes `file` an empty index without tags (whatever it held before);
  // like every change, it reaches the file at flush().
  static std::unique_ptr<index_file> create(std::unique_ptr<vfs_file> file,
                                            const table_signature& signature);
  // Reads and checks the header, and compares the tag directory with
  // `expected` (the same tags in any order). Reading a damaged file never
  // crashes or throws; only an I/O failure throws store_error.
  static index_open_result open(std::unique_ptr<vfs_file> file, std::span<const tag_def> expected);

  ~index_file();
  index_file(const index_file&) = delete;
  index_file& operator=(const index_file&) = delete;

  std::size_t tag_count() const { return header_.tags.size(); }
  const tag_def& tag(std::size_t i) const { return header_.tags.at(i).def; }
  std::optional<std::size_t> find_tag(std::string_view name) const;
  std::uint64_t entry_count(std::size_t tag) const { return header_.tags.at(tag).tree.count; }

  const table_signature& signature() const { return header_.signature; }
  void set_signature(const table_signature& signature);

  // Keys longer than max_key_bytes are cut. insert: false when the exact
  // entry is there already; erase: false when it is not there; replace
  // (erase then insert, nothing when the keys are equal): false when the
  // old entry was missing or the new one there already, which means the
  // index does not match its table (the new entry is there afterwards).
  bool insert(std::size_t tag, std::span<const std::byte> key, std::uint32_t recno);
  bool erase(std::size_t tag, std::span<const std::byte> key, std::uint32_t recno);
  bool replace(std::size_t tag, std::span<const std::byte> old_key, std::span<const std::byte> new_key,
               std::uint32_t recno);

  // Builds the listed tags anew from their entries (sorting them), in one
  // call: a tag of the same name is replaced, a new name is added; with
  // drop_others every other tag goes. Tag numbers may change. Throws
  // std::invalid_argument for a bad tag list (a name twice, too long) or an
  // entry that is there twice.
  void rebuild(std::span<tag_contents> tags, rebuild_mode mode);

  // Walks every tree and the free list: order, links, counts, every page
  // used once. For a maintenance check or tests; open() only reads the header.
  index_check_result check();

  void flush();
  void sync();
  // Forgets every change since the last flush, the header included.
  void discard();
  // Another process has written the file: drops every cached page and
  // reads the header anew. False (the object unusable but for destruction)
  // when the header is no longer one of ours; the caller opens the file
  // anew then.
  [[nodiscard]] bool reload();
  // The same when another process changed only `changed` pages (and
  // perhaps the size): every other cached page stays. Changes not flushed
  // are forgotten first.
  [[nodiscard]] bool reload(std::span<const std::uint64_t> changed);
  // The pager, with the header's page up to date (a write encodes the
  // header only when its pages are asked for, not at every change).
  pager& pages() {
    write_header_if_changed();
    return *pager_;
  }

  // For index_cursor: the tree of a tag, and a number that changes with
  // every change of the index, so a cursor knows when to find its place anew.
  btree tree(std::size_t tag) { return btree(space_, header_.tags.at(tag).tree); }
  std::uint64_t change_count() const { return changes_; }

 private:
  explicit index_file(std::unique_ptr<vfs_file> file, index_header header);
  void write_header();
  bool read_header_again();
  void write_header_if_changed() {
    if (header_changed_) write_header();
  }
  void changed();

  std::unique_ptr<pager> pager_;
  index_header header_;
  btree_space space_;
  std::uint64_t changes_ = 0;
  bool header_changed_ = false;  // header_ holds more than the pager's page 0
  std::vector<std::byte> header_page_;
};

}  // namespace balnex::store
