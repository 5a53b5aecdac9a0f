// snapshot_vfs: the file system through which a session opens the tables
// of its current container, so that every page it reads shows the state
// its caches show, however many commits other desks have made since.
//
// Why. A desk caches pages; another desk's commit overwrites some of them
// in the files. A page read afterwards from the file would come from the
// newer state while the cached ones are older: an index walk would follow
// a link into a page that is now something else ("damaged"), a record
// count would not fit the records. Outside a transaction the desk reads
// everything anew when it sees the change counter move (refresh), but a
// read can come in between; inside a transaction, which keeps the state it
// began on until it ends, it is the rule.
//
// How. Every read of a container file passes the engine's
// read_as_seen(): when the change counter has moved past the state this
// desk's caches show, the pages the later commits overwrote are taken from
// the page history (page_history.h), which each commit fills, before it
// writes the files, with the pages as they were. Reads cost one read of
// the header's 24-byte state more, and the history only when the counter
// has moved; a file's size and modification stamp are given as they were
// too (the table signature an index is checked against reads them).
// Writes and everything else pass straight through.
//
// Not thread-safe; it must outlive the files it opened.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "store/file/vfs.h"

namespace balnex::store {

class transaction_engine;

class snapshot_vfs final : public vfs {
 public:
  // `journal_name` gives the name a file has in the container's journal,
  // nullopt for a file outside the container's folder (read as it is).
  using namer = std::function<std::optional<std::string>(const std::filesystem::path&)>;
  snapshot_vfs(vfs& inner, namer journal_name, transaction_engine& engine);

  std::unique_ptr<vfs_file> open(const std::filesystem::path& path, open_mode mode) override;
  std::unique_ptr<vfs_file> create(const std::filesystem::path& path) override;
  bool exists(const std::filesystem::path& path) override { return inner_->exists(path); }
  void remove(const std::filesystem::path& path) override { inner_->remove(path); }
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    inner_->rename(from, to);
  }
  void sync_dir(const std::filesystem::path& folder) override { inner_->sync_dir(folder); }
  std::int64_t mtime_ns(const std::filesystem::path& path) override;
  std::vector<folder_entry> list_folder(const std::filesystem::path& folder) override {
    return inner_->list_folder(folder);
  }

 private:
  std::unique_ptr<vfs_file> wrap(std::unique_ptr<vfs_file> file, const std::filesystem::path& path);
  // The journal name of a path, worked out once: a table's stamp is asked
  // for at every flush, and the name takes path arithmetic.
  const std::optional<std::string>& name_of(const std::filesystem::path& path);

  vfs* inner_;
  namer journal_name_;
  std::unordered_map<std::string, std::optional<std::string>> names_;
  transaction_engine* engine_;
};

}  // namespace balnex::store
