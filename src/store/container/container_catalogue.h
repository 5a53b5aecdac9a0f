// container_catalogue: the list of a container's tables (balnex.dbc) and
// its index (balnex.dcx), both in the engine's own formats.
//
// The catalogue is a dBASE-form table written by the table class, one
// record per table: objname C 40 (the table's name), objpath C 240 (its
// file, relative to the container folder), objtype C 10 ("Table"). The
// index file holds one tag, objname, on the name. The index is derived
// data: its signature is a checksum of the catalogue file, and an index
// that does not match (after a crash between the two writes, or an edit by
// another program) is rebuilt on open, and one whose stamp fits over
// damaged pages when a search meets them. docs/container-format.md has the
// details. The container opens one per open container; catalogue changes
// are written and synced at once, outside transactions.
//
// Names are compared without regard to letter case. Not thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/index/index_file.h"
#include "store/index/key_builder.h"
#include "store/table/table.h"
#include "store/file/vfs.h"

namespace balnex::store {

struct catalogue_entry {
  std::string name;  // as added, trailing blanks removed
  std::string path;  // relative to the container folder, '/' between folders
  std::string type = "Table";
};

class container_catalogue {
 public:
  // Writes an empty catalogue and its index at these paths (replacing what
  // is there) and syncs them.
  static void create(vfs& fs, const std::filesystem::path& dbc, const std::filesystem::path& dcx);
  // Throws store_error when the catalogue table is missing or unreadable;
  // a missing or unfit index is rebuilt.
  static container_catalogue open(vfs& fs, const std::filesystem::path& dbc,
                                  const std::filesystem::path& dcx);

  container_catalogue(container_catalogue&&) noexcept;
  container_catalogue& operator=(container_catalogue&&) noexcept;
  ~container_catalogue();

  std::optional<catalogue_entry> find(std::string_view name);
  std::vector<catalogue_entry> entries();  // in record order
  // Throws std::invalid_argument when a table of that name is listed
  // already, or the name or path does not fit the fields.
  void add(const catalogue_entry& entry);
  bool remove(std::string_view name);  // false when it is not listed
  // True when open() found the index unfit, or a search met an entry that
  // cannot be right, and the index was rebuilt.
  bool index_was_rebuilt() const { return rebuilt_; }

 private:
  container_catalogue(table t, std::unique_ptr<index_file> index);
  std::optional<std::uint32_t> find_record(std::string_view name);
  // The search through the index; throws store_error when it meets an
  // entry that cannot be right.
  std::optional<std::uint32_t> search(std::string_view name);
  void rebuild_index();
  void seal();
  table_signature signature();

  table table_;
  std::unique_ptr<index_file> index_;
  std::unique_ptr<key_builder> keys_;
  bool rebuilt_ = false;
};

}  // namespace balnex::store
